// Where a world's entities live: blocks of memory the world owns, handed out
// in slots by size, with the entities in creation order beside their kinds.
// Copying a pool sizes one block for every entity and copy-constructs each in
// place, so a copy of the world costs one allocation for all its entities.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "runtime/entity.h"

namespace vl {

// What the pool knows of a kind: the size of its slot, and how to destroy one
// of it (nothing, for a kind made only of numbers).
struct SlotKind {
    std::uint32_t size;
    void (*destroy)(Entity*);
};

class EntityPool {
public:
    // Every slot starts on this boundary and is a whole number of them.
    static constexpr std::size_t kAlign = alignof(std::max_align_t);

    template <class T>
    static constexpr SlotKind slot_kind{
        static_cast<std::uint32_t>((sizeof(T) + kAlign - 1) / kAlign * kAlign),
        std::is_trivially_destructible_v<T> ? nullptr : +[](Entity* e) { static_cast<T*>(e)->T::~T(); }};

    EntityPool() = default;
    EntityPool(const EntityPool& other);
    // Reuses this pool's largest block when the other's entities fit in it.
    EntityPool& operator=(const EntityPool& other);
    // Entities stay where they are: a moved pool's entities keep their
    // addresses, and the moved-from pool is left empty.
    EntityPool(EntityPool&& other) noexcept;
    EntityPool& operator=(EntityPool&& other) noexcept;
    ~EntityPool();

    // Value-initialises a T in a slot of its size and appends it to the
    // creation order. It stays at this address until it is swept.
    template <class T>
    T& emplace() {
        static_assert(alignof(T) <= kAlign, "an entity kind aligned past the pool's slots");
        constexpr const SlotKind* slot = &slot_kind<T>;
        // The lists grow first, so nothing can fail once the entity exists.
        entities_.push_back(nullptr);
        tags_.push_back({&T::info, slot});
        void* at = nullptr;
        try {
            at = take_slot(slot->size);
            T* e = ::new (at) T();
            entities_.back() = e;
            bytes_ += slot->size;
            return *e;
        } catch (...) {
            if (at) give_back(at, slot->size);
            entities_.pop_back(), tags_.pop_back();
            throw;
        }
    }

    // Destroys the entities flagged removed; the others keep their order.
    void sweep();

    std::size_t size() const { return entities_.size(); }
    Entity* operator[](std::size_t i) const { return entities_[i]; }
    const KindInfo* kind(std::size_t i) const { return tags_[i].kind; }
    // Every entity, living or removed since the last sweep, in creation order.
    const std::vector<Entity*>& entities() const { return entities_; }

private:
    struct FreeBlock {
        void operator()(std::byte* p) const { ::operator delete(p, std::align_val_t{kAlign}); }
    };
    using Bytes = std::unique_ptr<std::byte[], FreeBlock>;
    struct Block {
        Bytes bytes;
        std::size_t size;
    };
    // A slot waiting for reuse holds the next one of its size.
    struct FreeSlot {
        FreeSlot* next;
    };

    void* take_slot(std::size_t size);
    void give_back(void* slot, std::size_t size);
    // Starts a new block of at least `bytes` and bumps from it.
    void open_block(std::size_t bytes);
    // Copy-constructs the other's entities, in order, into this empty pool.
    void clone_from(const EntityPool& other);
    static void destroy(Entity* e, const SlotKind& slot);
    // Destroys every entity and forgets every slot; the blocks are kept.
    void destroy_all();
    // Lets go of every block after the first `keep` (and of all, with 0).
    void drop_blocks(std::size_t keep);
    void steal(EntityPool& other) noexcept;

    std::vector<Entity*> entities_;
    // The kind and slot of each entity, beside it: the searches by kind read
    // this array alone rather than asking every entity.
    struct Tag {
        const KindInfo* kind;
        const SlotKind* slot;
    };
    std::vector<Tag> tags_;
    std::size_t bytes_ = 0;  // the slots of all the entities

    std::vector<Block> blocks_;
    std::byte* cursor_ = nullptr;  // the unused end of the newest block
    std::byte* end_ = nullptr;
    // Slots of swept entities by size (index: size / kAlign), reused first.
    std::vector<FreeSlot*> free_;
};

}  // namespace vl
