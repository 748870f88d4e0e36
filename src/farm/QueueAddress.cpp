#include "farm/QueueAddress.h"

#include "text/IntegerText.h"

#include <charconv>
#include <cstdlib>
#include <fstream>

namespace pellucor::farm {

namespace {

constexpr const char* kTcpForm = "redis://[USER][:PASSWORD]@HOST[:PORT]/NAME";

// "host", "host:port", "[v6]" or "[v6]:port" into the address.
bool parseHostPort(const std::string& text, QueueAddress& address, std::string& why) {
    std::string port;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string::npos) {
            why = "an IPv6 address has no closing ']': " + std::string(kTcpForm);
            return false;
        }
        address.host = text.substr(1, close - 1);
        if (close + 1 < text.size()) {
            if (text[close + 1] != ':') {
                why = "after ']' only ':PORT' may follow";
                return false;
            }
            port = text.substr(close + 2);
        }
    } else {
        const auto colon = text.rfind(':');
        address.host = text.substr(0, colon);
        if (colon != std::string::npos) port = text.substr(colon + 1);
    }
    if (address.host.empty()) {
        why = "the queue has no host: " + std::string(kTcpForm);
        return false;
    }
    if (port.empty()) return true;
    const std::optional<std::int64_t> number = text::ParseInteger(port);
    if (!number || port.front() == '+' || port.front() == '-' || *number <= 0 || *number > 65535) {
        why = "'" + port + "' is not a port";
        return false;
    }
    address.port = static_cast<int>(*number);
    return true;
}

// "USER:PASSWORD", "USER", ":PASSWORD" into the address.
void parseCredentials(const std::string& text, QueueAddress& address) {
    const auto colon = text.find(':');
    address.user = text.substr(0, colon);
    if (colon != std::string::npos) address.password = text.substr(colon + 1);
}

std::optional<QueueAddress> parseUnix(const std::string& path, std::string& why) {
    const auto slash = path.rfind('/');
    QueueAddress address;
    if (path.empty() || path.front() != '/' || slash == 0 || slash + 1 >= path.size()) {
        why = "the queue must be given as redis+unix:///PATH/TO/SOCKET/NAME";
        return std::nullopt;
    }
    address.socket = path.substr(0, slash);
    address.stream = path.substr(slash + 1);
    return address;
}

}  // namespace

std::string QueueAddress::text() const {
    if (!socket.empty()) return "redis+unix://" + socket + "/" + stream;
    std::string login = user + (password.empty() ? "" : ":***");
    if (!login.empty()) login += "@";
    const std::string shownHost = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return "redis://" + login + shownHost + ":" + std::to_string(port) + "/" + stream;
}

std::optional<QueueAddress> ParseQueueUrl(const std::string& url, std::string& why) {
    const std::string unixScheme = "redis+unix://";
    if (url.rfind(unixScheme, 0) == 0) return parseUnix(url.substr(unixScheme.size()), why);
    const std::string scheme = "redis://";
    if (url.rfind(scheme, 0) != 0) {
        why = "the queue must be given as " + std::string(kTcpForm) + " or redis+unix:///PATH/NAME";
        return std::nullopt;
    }
    const std::string rest = url.substr(scheme.size());
    const auto slash = rest.find('/');
    if (slash == std::string::npos || slash + 1 >= rest.size()) {
        why = "the queue has no name: " + std::string(kTcpForm);
        return std::nullopt;
    }
    QueueAddress address;
    address.stream = rest.substr(slash + 1);
    std::string authority = rest.substr(0, slash);
    // The last '@' ends the credentials: a password may hold '@' itself.
    if (const auto at = authority.rfind('@'); at != std::string::npos) {
        parseCredentials(authority.substr(0, at), address);
        authority = authority.substr(at + 1);
    }
    if (!parseHostPort(authority, address, why)) return std::nullopt;
    return address;
}

bool TakePassword(QueueAddress& address, const std::string& passwordFile, std::string& why) {
    if (!passwordFile.empty()) {
        std::ifstream in(passwordFile);
        std::string line;
        if (!in || !std::getline(in, line)) {
            why = "cannot read the password file " + passwordFile;
            return false;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        address.password = line;
        return true;
    }
    if (const char* fromEnvironment = std::getenv("PELLUCOR_QUEUE_PASSWORD"); fromEnvironment && *fromEnvironment)
        address.password = fromEnvironment;
    return true;
}

}  // namespace pellucor::farm
