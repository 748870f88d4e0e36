#pragma once
// Where a farm's queue is: the Redis server (a host and port, or a unix socket), who logs in
// there, and the name of the stream that is the queue.
//
//   redis://[USER][:PASSWORD]@HOST[:PORT]/NAME     HOST may be [::1] (an IPv6 address in brackets)
//   redis+unix:///PATH/TO/SOCKET/NAME              the last step of the path is the queue's name
//
// A password in the address stands on the command line for every user of the machine to read;
// PasswordFrom gives one from a file or the environment instead. The password never leaves this
// struct as text: text() leaves it out.
#include <optional>
#include <string>

namespace pellucor::farm {

struct QueueAddress {
    std::string host;
    int port = 6379;
    std::string socket;  // a unix socket's path; host and port are unused when set
    std::string user;    // empty: the default user
    std::string password;
    std::string stream;

    // Back as a URL, without the password (":***" stands where one is given).
    std::string text() const;
};

// nullopt, with `why`, for anything else; `why` never repeats a password.
std::optional<QueueAddress> ParseQueueUrl(const std::string& url, std::string& why);

// The password from passwordFile (its first line) when that is given, else from the environment
// variable PELLUCOR_QUEUE_PASSWORD when it is set; the address's own otherwise. False, with
// `why`, when the file cannot be read.
bool TakePassword(QueueAddress& address, const std::string& passwordFile, std::string& why);

}  // namespace pellucor::farm
