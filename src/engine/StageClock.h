#pragma once
// Time spent inside one stage of a job (not waiting on its queues), summed over the job, so that
// a benchmark can say where the time goes. One StageClock per stage; only that stage's thread
// adds to it, and it is read once the stage has ended.
#include <chrono>

namespace pellucor::engine {

class StageClock {
public:
    // Adds the time from its construction to its end to the clock.
    class Span {
    public:
        explicit Span(StageClock& clock) : clock_(clock), start_(std::chrono::steady_clock::now()) {}
        ~Span() { clock_.busy_ += std::chrono::steady_clock::now() - start_; }
        Span(const Span&) = delete;
        Span& operator=(const Span&) = delete;

    private:
        StageClock& clock_;
        std::chrono::steady_clock::time_point start_;
    };

    double seconds() const { return std::chrono::duration<double>(busy_).count(); }

private:
    std::chrono::steady_clock::duration busy_{};
};

}  // namespace pellucor::engine
