#pragma once
// One connection to a Redis server.
//
// Commands are sent as argument lists (never as one text a name could break) and their replies
// come back as plain values. A connection that was lost is made again once per command, and the
// command sent again: every command this program sends may therefore reach the server twice, so
// every one that changes the queue is a script that does nothing the second time. What cannot be
// done is thrown as RedisError with the server's or the system's words, never with a password.
//
// Main thread of its owner; one command at a time.
#include "farm/QueueAddress.h"

#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct redisContext;

namespace pellucor::farm {

class RedisError : public std::runtime_error {
public:
    enum class Kind {
        Link,    // the server cannot be reached, or the link broke: worth trying again
        Reply,   // the server answered with an error
        Refused  // the server refused who we are (password, user): trying again will not help
    };
    RedisError(Kind kind, const std::string& text) : std::runtime_error(text), kind_(kind) {}
    Kind kind() const { return kind_; }
    // The server's error code ("NOGROUP", "NOSCRIPT") is the first word of its reply.
    bool is(const std::string& code) const;

private:
    Kind kind_;
};

// A reply, as a tree of plain values.
struct RedisValue {
    enum class Type { Nil, Text, Integer, Array, Status } type = Type::Nil;
    std::string text;  // Text and Status
    long long integer = 0;
    std::vector<RedisValue> elements;

    bool isNil() const { return type == Type::Nil; }
    const RedisValue& at(std::size_t i) const;  // a Nil value when there is no such element
};

class RedisConnection {
public:
    explicit RedisConnection(QueueAddress address, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    const QueueAddress& address() const { return address_; }

    // Sends the command, connecting (and logging in) first when there is no connection or it
    // broke. Throws RedisError.
    RedisValue command(const std::vector<std::string>& arguments);
    // Runs a Lua script by its digest, loading it first when the server does not know it (a
    // restarted server forgets its scripts).
    RedisValue script(const std::string& source, const std::vector<std::string>& keys,
                      const std::vector<std::string>& arguments);

private:
    void connect();
    void logIn();
    RedisValue send(const std::vector<std::string>& arguments);

    QueueAddress address_;
    std::chrono::milliseconds timeout_;
    redisContext* context_ = nullptr;
    std::map<std::string, std::string> digests_;  // script source -> its SHA-1 on the server
};

}  // namespace pellucor::farm
