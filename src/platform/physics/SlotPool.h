#pragma once
// Internal: storage behind checked ids. Each slot holds one item and a generation that grows when the
// slot is freed, so an old id no longer matches. Freed slots are reused last-in first-out, which keeps
// the order of everything deterministic.

#include <cstdint>
#include <memory>
#include <vector>

namespace curb::physics {

template <class T>
class SlotPool {
 public:
  struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;
  };

  /// Stores `item` and returns its handle (generation >= 1).
  Handle Add(std::unique_ptr<T> item) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.push_back({});
    }
    Slot& slot = slots_[index];
    slot.item = std::move(item);
    ++slot.generation;
    ++count_;
    return {index, slot.generation};
  }

  /// The item of a live handle, or null for a stale or null one.
  T* Get(uint32_t index, uint32_t generation) const {
    if (generation == 0 || index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[index];
    return slot.generation == generation ? slot.item.get() : nullptr;
  }

  /// The item in a slot whatever its generation, or null if the slot is empty.
  T* AtIndex(uint32_t index) const { return index < slots_.size() ? slots_[index].item.get() : nullptr; }
  uint32_t GenerationAt(uint32_t index) const { return index < slots_.size() ? slots_[index].generation : 0; }

  /// Frees a slot; its generation moves on so that old handles go stale.
  std::unique_ptr<T> Remove(uint32_t index) {
    Slot& slot = slots_[index];
    std::unique_ptr<T> item = std::move(slot.item);
    ++slot.generation;
    free_.push_back(index);
    --count_;
    return item;
  }

  uint32_t Capacity() const { return static_cast<uint32_t>(slots_.size()); }
  int Count() const { return count_; }

  /// Calls f(index, item) for every live item in index order.
  template <class F>
  void ForEach(F&& f) const {
    for (uint32_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].item) f(i, *slots_[i].item);
  }

 private:
  struct Slot {
    std::unique_ptr<T> item;
    uint32_t generation = 0;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  int count_ = 0;
};

}  // namespace curb::physics
