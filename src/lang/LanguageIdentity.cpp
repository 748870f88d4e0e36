#include "lang/LanguageIdentity.h"

#include "lang/IniFile.h"

#include <filesystem>

namespace pellucor::lang {

LanguageIdentity IdentityOf(const std::string& languageFile) {
    const IniFile file(languageFile);
    LanguageIdentity identity{file.readString("Language", "Name", ""), file.readString("Language", "Code", "")};
    // A translation without the section is still named, after its file, as the menu always did.
    if (identity.name.empty()) identity.name = std::filesystem::path(languageFile).stem().string();
    // A code names files of Qt's and of ours ("de", "pt_BR"): letters and '_' only, so that it
    // can never lead into another folder.
    for (const char c : identity.code) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && c != '_') {
            identity.code.clear();
            break;
        }
    }
    return identity;
}

}  // namespace pellucor::lang
