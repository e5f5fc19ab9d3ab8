/*
 * Counts bytes held against a shared total under mutex_; a Grant's destructor returns them through
 * release, so the budget must outlive its grants.
 */
#include "common/MemoryBudget.h"

#include <algorithm>

namespace pictures {

MemoryBudget::Grant::~Grant() {
    // A moved-from grant has a null budget_, so its bytes return once.
    if (budget_ != nullptr) {
        budget_->release(bytes_);
    }
}

MemoryBudget::Grant MemoryBudget::acquire(qint64 bytes) {
    bytes = std::max<qint64>(bytes, 0);
    std::unique_lock lock(mutex_);
    released_.wait(lock, [&] { return fits(bytes); });
    held_ += bytes;
    return Grant(this, bytes);
}

std::optional<MemoryBudget::Grant> MemoryBudget::tryAcquire(qint64 bytes) {
    bytes = std::max<qint64>(bytes, 0);
    const std::lock_guard lock(mutex_);
    if (!fits(bytes)) {
        return std::nullopt;
    }
    held_ += bytes;
    return Grant(this, bytes);
}

qint64 MemoryBudget::held() const {
    const std::lock_guard lock(mutex_);
    return held_;
}

void MemoryBudget::release(qint64 bytes) {
    {
        const std::lock_guard lock(mutex_);
        held_ -= bytes;
    }
    // Waiters ask for different sizes, so each must recheck whether it fits.
    released_.notify_all();
}

} // namespace pictures
