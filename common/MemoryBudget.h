// Memory shared by threads that each need a large working buffer for a while (the gallery's
// picture readers): a thread asks for what its work will take and waits while the others hold too
// much of the budget, so that large pieces of work run one at a time while small ones go side by
// side. A request larger than the whole budget is granted once nothing else is held: it runs alone
// rather than never.
#pragma once

#include <QtGlobal>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace pictures {

class MemoryBudget {
public:
    // A grant of bytes from the budget, given back when it goes.
    class Grant {
    public:
        Grant(Grant&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) { other.budget_ = nullptr; }
        Grant& operator=(Grant&&) = delete;
        Grant(const Grant&) = delete;
        Grant& operator=(const Grant&) = delete;
        ~Grant();

        qint64 bytes() const { return bytes_; }

    private:
        friend class MemoryBudget;
        Grant(MemoryBudget* budget, qint64 bytes) : budget_(budget), bytes_(bytes) {}
        MemoryBudget* budget_;
        qint64 bytes_;
    };

    explicit MemoryBudget(qint64 bytes) : total_(bytes) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    // Waits until bytes fit beside what is held (or nothing is held), then holds them.
    Grant acquire(qint64 bytes);
    // Holds bytes if they fit now; none otherwise.
    std::optional<Grant> tryAcquire(qint64 bytes);

    qint64 held() const;

private:
    bool fits(qint64 bytes) const { return held_ == 0 || held_ + bytes <= total_; }
    void release(qint64 bytes);

    const qint64 total_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    qint64 held_ = 0;
};

} // namespace pictures
