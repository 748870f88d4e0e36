/*
 * Reads, writes and creates the marker that ties a folder to a queue and a tree. ReadMarker
 * accepts only three lines: the fixed first line, then lines starting "queue " and "tree ".
 * WriteMarker writes a ".part" file, renames it over the marker, and removes the ".part" if the
 * rename fails. NewTreeToken joins four random draws.
 */
#include "farm/TreeMarker.h"

#include "text/FileNameText.h"

#include "conversion/OutputName.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace pellucor::farm {

namespace {
constexpr const char* kFirstLine = "pellucor farm";
}

std::optional<TreeMarker> ReadMarker(const std::string& folder) {
    std::ifstream in(text::JoinPath(folder, kMarkerName));
    std::string first, queue, tree;
    if (!std::getline(in, first) || first != kFirstLine || !std::getline(in, queue) || !std::getline(in, tree) ||
        queue.rfind("queue ", 0) != 0 || tree.rfind("tree ", 0) != 0)
        return std::nullopt;
    // The prefixes are cut by their lengths, "queue " being 6 and "tree " 5, so "queue films"
    // gives "films".
    return TreeMarker{queue.substr(6), tree.substr(5)};
}

bool WriteMarker(const std::string& folder, const TreeMarker& marker, std::string& why) {
    const std::string path = text::JoinPath(folder, kMarkerName);
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::trunc);
        out << kFirstLine << "\nqueue " << marker.queue << "\ntree " << marker.tree << "\n";
        // A failed write is reported here, so a partial ".part" file is never renamed over the
        // marker.
        if (!out.flush()) {
            why = "cannot write " + part;
            return false;
        }
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        why = "cannot write " + path;
        std::remove(part.c_str());
        return false;
    }
    return true;
}

std::string NewTreeToken() {
    std::random_device random;
    std::ostringstream token;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        // Each draw is printed as exactly 8 zero-padded hex digits, which fill part's 9 bytes with
        // the terminator, so the token is always 32 characters.
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
        token << part;
    }
    return token.str();
}

}  // namespace pellucor::farm
