// The entity pool: slots bumped from blocks, swept slots kept by size for the
// next entity of that size, copies built in one block. Under the address
// sanitizer every slot not holding an entity is poisoned, so a stale pointer
// to a swept entity is caught as a heap use-after-free would be.
#include "runtime/entity_pool.h"

#include <algorithm>
#include <sanitizer/asan_interface.h>
#include <utility>

namespace vl {

namespace {
// A block holds this much unless one entity (or one copy) needs more.
constexpr std::size_t kBlockBytes = 16 * 1024;

constexpr std::size_t whole_slots(std::size_t bytes) {
    return (bytes + EntityPool::kAlign - 1) / EntityPool::kAlign * EntityPool::kAlign;
}
}  // namespace

EntityPool::EntityPool(const EntityPool& other) { clone_from(other); }

EntityPool& EntityPool::operator=(const EntityPool& other) {
    if (this == &other) return *this;
    destroy_all();
    const std::size_t need = other.bytes_;
    // Keep the largest block if the copy fits in it, so copying over a world
    // again and again allocates nothing for its entities.
    auto largest = std::max_element(blocks_.begin(), blocks_.end(),
                                    [](const Block& a, const Block& b) { return a.size < b.size; });
    if (largest != blocks_.end() && largest->size >= need) {
        std::swap(blocks_.front(), *largest);
        drop_blocks(1);
        cursor_ = blocks_[0].bytes.get();
        end_ = cursor_ + blocks_[0].size;
        ASAN_POISON_MEMORY_REGION(cursor_, blocks_[0].size);
    } else {
        drop_blocks(0);
    }
    clone_from(other);
    return *this;
}

EntityPool::EntityPool(EntityPool&& other) noexcept { steal(other); }

EntityPool& EntityPool::operator=(EntityPool&& other) noexcept {
    if (this != &other) {
        destroy_all();
        drop_blocks(0);
        steal(other);
    }
    return *this;
}

EntityPool::~EntityPool() {
    destroy_all();
    drop_blocks(0);
}

void EntityPool::drop_blocks(std::size_t keep) {
    for (std::size_t b = keep; b < blocks_.size(); ++b) ASAN_UNPOISON_MEMORY_REGION(blocks_[b].bytes.get(), blocks_[b].size);
    blocks_.resize(std::min(keep, blocks_.size()));
    if (blocks_.empty()) cursor_ = end_ = nullptr;
}

void EntityPool::steal(EntityPool& other) noexcept {
    entities_ = std::exchange(other.entities_, {});
    tags_ = std::exchange(other.tags_, {});
    bytes_ = std::exchange(other.bytes_, 0);
    blocks_ = std::exchange(other.blocks_, {});
    cursor_ = std::exchange(other.cursor_, nullptr);
    end_ = std::exchange(other.end_, nullptr);
    free_ = std::exchange(other.free_, {});
}

void EntityPool::clone_from(const EntityPool& other) {
    const std::size_t n = other.entities_.size();
    const std::size_t need = other.bytes_;
    // Room for a quarter more, so the copy's next creations need no block;
    // a small world's copy stays a small allocation.
    if (static_cast<std::size_t>(end_ - cursor_) < need) open_block(need + need / 4);
    tags_ = other.tags_;
    entities_.resize(n);
    std::size_t i = 0;
    try {
        for (; i < n; ++i) {
            std::byte* at = cursor_;
            const std::uint32_t size = tags_[i].slot->size;
            ASAN_UNPOISON_MEMORY_REGION(at, size);
            cursor_ += size;
            entities_[i] = other.entities_[i]->clone_into(at);
        }
    } catch (...) {
        // The entity being cloned never existed; its slot and the rest are
        // left unused, and the ones cloned so far are destroyed.
        entities_.resize(i);
        tags_.resize(i);
        destroy_all();
        throw;
    }
    bytes_ = need;
}

void EntityPool::destroy(Entity* e, const SlotKind& slot) {
    if (slot.destroy) slot.destroy(e);
}

void EntityPool::destroy_all() {
    for (std::size_t i = 0; i < entities_.size(); ++i) {
        destroy(entities_[i], *tags_[i].slot);
        ASAN_POISON_MEMORY_REGION(entities_[i], tags_[i].slot->size);
    }
    entities_.clear();
    tags_.clear();
    bytes_ = 0;
    free_.clear();
}

void EntityPool::open_block(std::size_t bytes) {
    bytes = whole_slots(bytes);
    blocks_.push_back({Bytes(static_cast<std::byte*>(::operator new(bytes, std::align_val_t{kAlign}))), bytes});
    cursor_ = blocks_.back().bytes.get();
    end_ = cursor_ + bytes;
    ASAN_POISON_MEMORY_REGION(cursor_, bytes);
}

void* EntityPool::take_slot(std::size_t size) {
    const std::size_t cls = size / kAlign;
    if (cls < free_.size() && free_[cls]) {
        FreeSlot* slot = free_[cls];
        ASAN_UNPOISON_MEMORY_REGION(slot, size);
        free_[cls] = slot->next;
        return slot;
    }
    if (static_cast<std::size_t>(end_ - cursor_) < size) open_block(std::max(kBlockBytes, size));
    std::byte* slot = cursor_;
    cursor_ += size;
    ASAN_UNPOISON_MEMORY_REGION(slot, size);
    return slot;
}

void EntityPool::give_back(void* slot, std::size_t size) {
    const std::size_t cls = size / kAlign;
    if (cls >= free_.size()) free_.resize(cls + 1, nullptr);
    free_[cls] = ::new (slot) FreeSlot{free_[cls]};
    ASAN_POISON_MEMORY_REGION(slot, size);
}

void EntityPool::sweep() {
    const std::size_t n = entities_.size();
    std::size_t kept = 0;
    while (kept < n && !entities_[kept]->removed()) ++kept;
    if (kept == n) return;
    for (std::size_t i = kept; i < n; ++i) {
        Entity* e = entities_[i];
        const SlotKind* slot = tags_[i].slot;
        if (e->removed()) {
            destroy(e, *slot);
            give_back(e, slot->size);
            bytes_ -= slot->size;
            continue;
        }
        entities_[kept] = e;
        tags_[kept] = tags_[i];
        ++kept;
    }
    entities_.resize(kept);
    tags_.resize(kept);
}

}  // namespace vl
