#pragma once
// One connection to a Redis server, and the address of a farm's queue.
//
// Commands are sent as argument lists (never as one text a name could break) and their replies
// come back as plain values. A connection that was lost is made again once per command; what
// cannot be done is thrown as RedisError with the server's or the system's words.
//
// Main thread of its owner; one command at a time.
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct redisContext;

namespace pellucor::farm {

class RedisError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// redis://HOST[:PORT]/NAME: the server and the name of the stream that is the queue.
struct QueueAddress {
    std::string host;
    int port = 6379;
    std::string stream;
    std::string text() const;  // back as a URL
};

// nullopt, with `why`, for anything else.
std::optional<QueueAddress> ParseQueueUrl(const std::string& url, std::string& why);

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

    // Sends the command, connecting first when there is no connection (or it broke). Throws
    // RedisError for a server that cannot be reached and for an error reply.
    RedisValue command(const std::vector<std::string>& arguments);
    // command() with a longer wait for the reply (blocking reads).
    RedisValue command(const std::vector<std::string>& arguments, std::chrono::milliseconds replyTimeout);

private:
    void connect();
    RedisValue send(const std::vector<std::string>& arguments);

    QueueAddress address_;
    std::chrono::milliseconds timeout_;
    redisContext* context_ = nullptr;
};

}  // namespace pellucor::farm
