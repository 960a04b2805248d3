#include "XMLMemory.h"

#include <libxml/xmlmemory.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr unsigned RegionShift = 26;  // 64 MiB regions, aligned to their size
constexpr std::size_t RegionSize = std::size_t{1} << RegionShift;
constexpr unsigned AddressBits = 48;  // where the system maps by default
constexpr std::size_t RegionSlots = std::size_t{1} << (AddressBits - RegionShift);
constexpr std::size_t PopulateStep = std::size_t{1} << 20;  // faulted in at once
constexpr std::size_t Granule = 16;    // alignment and size step
constexpr std::size_t Header = 16;     // the owning pool and the size class, before each block
constexpr std::size_t MaxBlock = 512;  // with its header; larger blocks come from malloc
constexpr std::size_t ClassCount = MaxBlock / Granule + 1;

// Which address ranges are regions: one bit per possible region, set once
// and never cleared, read without a lock.
class TRegionMap {
public:
  bool Holds(const void* memory) const {
    const std::uintptr_t slot = reinterpret_cast<std::uintptr_t>(memory) >> RegionShift;
    return slot < RegionSlots && (bits_[slot / 64].load(std::memory_order_acquire) >> (slot % 64) & 1);
  }
  void Add(const void* region) {
    const std::uintptr_t slot = reinterpret_cast<std::uintptr_t>(region) >> RegionShift;
    bits_[slot / 64].fetch_or(std::uint64_t{1} << (slot % 64), std::memory_order_release);
  }

private:
  std::atomic<std::uint64_t> bits_[RegionSlots / 64] = {};
};

TRegionMap RegionMap;  // zero-initialised before any code runs; its pages are touched only where used
std::atomic<std::size_t> ReservedBytes{0};

// A new region, aligned to its size so that an address names its slot; none
// when the system has no room or maps it out of the map's reach.
char* NewRegion() {
  void* memory = mmap(nullptr, 2 * RegionSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  char* raw = static_cast<char*>(memory);
  char* begin = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(raw) + RegionSize - 1) & ~(RegionSize - 1));
  if (begin > raw) munmap(raw, static_cast<std::size_t>(begin - raw));
  if (raw + 2 * RegionSize > begin + RegionSize)
    munmap(begin + RegionSize, static_cast<std::size_t>(raw + 2 * RegionSize - (begin + RegionSize)));
  if ((reinterpret_cast<std::uintptr_t>(begin) >> RegionShift) >= RegionSlots) {
    munmap(begin, RegionSize);
    return nullptr;
  }
  RegionMap.Add(begin);
  ReservedBytes += RegionSize;
  return begin;
}

struct TBlockHeader {
  struct TPool* Owner;  // also the link while the block is on a free list
  std::size_t SizeClass;
};
static_assert(sizeof(TBlockHeader) == Header);

TBlockHeader* HeaderOf(void* memory) { return reinterpret_cast<TBlockHeader*>(static_cast<char*>(memory) - Header); }

// One thread's blocks. Only its thread takes from it; any thread gives back.
struct alignas(64) TPool {
  char* Free[ClassCount] = {};
  char* Current = nullptr;
  char* End = nullptr;
  char* Populated = nullptr;
  std::atomic<char*> Returned{nullptr};  // freed on other threads, linked through their first word

  void* Allocate(std::size_t sizeClass) {
    char* block = Free[sizeClass];
    if (!block && Returned.load(std::memory_order_relaxed)) {
      TakeBackReturned();
      block = Free[sizeClass];
    }
    if (block) {
      std::memcpy(&Free[sizeClass], block, sizeof block);
    } else {
      const std::size_t bytes = sizeClass * Granule;
      if (!Current || Current + bytes > End) {
        Current = Populated = NewRegion();
        End = Current ? Current + RegionSize : nullptr;
        if (!Current) return nullptr;
      }
      block = Current;
      Current += bytes;
      if (Current > Populated) Populate();
    }
    *reinterpret_cast<TBlockHeader*>(block) = {this, sizeClass};
    return block + Header;
  }

  void FreeHere(TBlockHeader* header) {
    char* block = reinterpret_cast<char*>(header);
    std::memcpy(block, &Free[header->SizeClass], sizeof block);
    Free[header->SizeClass] = block;
  }

  void FreeElsewhere(TBlockHeader* header) {
    char* block = reinterpret_cast<char*>(header);
    char* head = Returned.load(std::memory_order_relaxed);
    do std::memcpy(block, &head, sizeof head);
    while (!Returned.compare_exchange_weak(head, block, std::memory_order_release, std::memory_order_relaxed));
  }

private:
  void TakeBackReturned() {
    for (char* block = Returned.exchange(nullptr, std::memory_order_acquire); block;) {
      char* next;
      std::memcpy(&next, block, sizeof next);
      FreeHere(reinterpret_cast<TBlockHeader*>(block));
      block = next;
    }
  }

  // One system call faults in the next step of the region instead of one
  // fault per page; without it (an older system) the pages fault as used.
  void Populate() {
    char* until = std::min(End, Populated + PopulateStep);
#ifdef MADV_POPULATE_WRITE
    madvise(Populated, static_cast<std::size_t>(until - Populated), MADV_POPULATE_WRITE);
#endif
    Populated = until;
  }
};

// Pools of threads that ended, for the threads that start later: their
// blocks may still be in use.
class TPoolShelf {
public:
  TPool* Take() {
    std::lock_guard lock(mutex_);
    if (shelved_.empty()) return new TPool;
    TPool* pool = shelved_.back();
    shelved_.pop_back();
    return pool;
  }
  void Shelve(TPool* pool) {
    std::lock_guard lock(mutex_);
    shelved_.push_back(pool);
  }

private:
  std::mutex mutex_;
  std::vector<TPool*> shelved_;
};

TPoolShelf& Shelf() {
  static TPoolShelf* shelf = new TPoolShelf;  // lives as long as any thread may end
  return *shelf;
}

thread_local TPool* ThreadPool = nullptr;
thread_local bool ThreadEnded = false;

// Shelves the thread's pool when the thread ends.
struct TThreadPoolOwner {
  TThreadPoolOwner() { ThreadPool = Shelf().Take(); }
  ~TThreadPoolOwner() {
    Shelf().Shelve(ThreadPool);
    ThreadPool = nullptr;
    ThreadEnded = true;
  }
};

TPool* CurrentPool() {
  if (!ThreadPool && !ThreadEnded) {
    thread_local TThreadPoolOwner owner;
  }
  return ThreadPool;
}

void* XMLAllocate(std::size_t size) {
  if (size + Header > MaxBlock) return std::malloc(size);
  TPool* pool = CurrentPool();
  if (!pool) return std::malloc(size);  // a thread past its end
  void* block = pool->Allocate((size + Header + Granule - 1) / Granule);
  return block ? block : std::malloc(size);
}

void XMLFree(void* memory) {
  if (!RegionMap.Holds(memory)) return std::free(memory);
  TBlockHeader* header = HeaderOf(memory);
  TPool* owner = header->Owner;
  if (owner == ThreadPool) owner->FreeHere(header);
  else owner->FreeElsewhere(header);
}

void* XMLReallocate(void* memory, std::size_t size) {
  if (!memory) return XMLAllocate(size);
  if (!RegionMap.Holds(memory)) return std::realloc(memory, size);
  const std::size_t capacity = HeaderOf(memory)->SizeClass * Granule - Header;
  if (size <= capacity) return memory;
  void* moved = XMLAllocate(size);
  if (!moved) return nullptr;
  std::memcpy(moved, memory, capacity);
  XMLFree(memory);
  return moved;
}

char* XMLDuplicate(const char* text) {
  const std::size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(XMLAllocate(size));
  if (copy) std::memcpy(copy, text, size);
  return copy;
}

}  // namespace

void InstallXMLMemory() {
#if !defined(__SANITIZE_ADDRESS__)  // under AddressSanitizer every block stays its own, to be checked
  static std::once_flag once;
  std::call_once(once, [] { xmlMemSetup(XMLFree, XMLAllocate, XMLReallocate, XMLDuplicate); });
#endif
}

std::size_t XMLMemoryReserved() { return ReservedBytes.load(); }
