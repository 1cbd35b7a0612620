/*
 * Hands out memory from both ends of a block of pages: a root's front top grows up, its rear top
 * grows down, and the gap between them is free. A child holds only a pointer to its root, so its
 * ALLOC, clear and size queries act on the root's tops. A root needs a successful init before it
 * or its children can serve a request. Roots that hold a block are also linked in a list that
 * releaseEngineBlock searches; the spin lock covers that list, not the tops.
 */
#include "engine/core/mcu.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/pages.h"

cMCU s_mcuStatic;
cMCU s_mcuData;
// Defined after s_mcuData because static destruction runs in reverse: a child's destructor writes
// to its parent's tops, so the parent must still exist.
cMCU s_mcuFieldImage;
cMCU s_mcuBodyImage;

char s_loadingFileName[kLoadingFileNameSize];

namespace {

// Roots that hold a block, so that the guarded release can tell arena memory from heap
// memory without reading in front of a heap block. A spin lock stays usable while static
// arenas are destroyed at exit.
cMCU* s_rootList = nullptr;
std::atomic_flag s_rootLock = ATOMIC_FLAG_INIT;
struct RootLockGuard {
    RootLockGuard() {
        while (s_rootLock.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~RootLockGuard() { s_rootLock.clear(std::memory_order_release); }
};

// 13 becomes 16. Above 0xFFFFFFF8 the sum wraps to 0, so init rules such sizes out first.
uint32_t roundUp8(uint32_t v) { return (v + 7u) & ~7u; }

}  // namespace

cMCU::cMCU() = default;

cMCU::~cMCU() { release(); }

void cMCU::setName(const char* name) { snprintf(m_szName, sizeof m_szName, "%s", name ? name : ""); }

bool cMCU::ownsPiece(const void* p) const {
    if (m_pBlock == nullptr || p == nullptr) return false;
    const uint8_t* q = static_cast<const uint8_t*>(p);
    return q >= m_pBlock + 4 && q < m_pBlock + m_dwTotalSize;
}

// The root leaves the registry before its pages go, so a search never matches addresses the system
// may hand out again. m_blockSize is needed because init has already overwritten m_dwTotalSize
// when it calls this.
void cMCU::giveBackBlock() {
    if (m_pBlock == nullptr) return;
    {
        RootLockGuard guard;
        for (cMCU** link = &s_rootList; *link != nullptr; link = &(*link)->m_pNextRoot) {
            if (*link == this) {
                *link = m_pNextRoot;
                break;
            }
        }
        m_pNextRoot = nullptr;
    }
    // The root block itself carries no guard word; it is the system's pages.
    plat::releasePages(m_pBlock, m_blockSize);
    m_pBlock = nullptr;
    m_blockSize = 0;
}

int cMCU::init(uint32_t size, const char* name) {
    setName(name);
    m_pParent = nullptr;
    m_bRearStack = 0;
    const bool tooLarge = size > 0xFFFFFFF8u;
    m_dwTotalSize = tooLarge ? 0 : roundUp8(size);
    m_dwFrontTop = 0;
    m_dwRearTop = m_dwTotalSize;
    m_iTempMark = -1;
    giveBackBlock();
    // Fresh pages are zero and touch nothing: the large arenas cost address space only
    // until they are used.
    const size_t blockSize = m_dwTotalSize ? m_dwTotalSize : 8;
    uint8_t* block = tooLarge ? nullptr : static_cast<uint8_t*>(plat::reservePages(blockSize));
    if (block == nullptr) {
        showErrorMessage("Error in cMCU::init", "Memory allocation Error!!");
        return 0;
    }
    m_pBlock = block;
    m_blockSize = blockSize;
    {
        RootLockGuard guard;
        m_pNextRoot = s_rootList;
        s_rootList = this;
    }
    const uintptr_t misalign = reinterpret_cast<uintptr_t>(block) % 8u;
    if (misalign != 0) m_dwFrontTop += static_cast<uint32_t>(8u - misalign);
    return 1;
}

int cMCU::init(cMCU* parent, const char* name, int isRearStack) {
    // root() climbs one step only, so a parent that is itself a child is refused. A refusal leaves
    // this arena unchanged.
    if (parent == nullptr || parent == this || parent->m_pParent != nullptr) {
        showErrorMessage("error in cMCU::init(cMCU *_lpMcu,char *name,BOOL _isRearStack)", "%s's reference memory",
                         name ? name : "");
        return 0;
    }
    giveBackBlock();  // a former root's own block would be unreachable from now on
    m_pParent = parent;
    m_bRearStack = isRearStack;
    setName(name);
    return 1;
}

// ALLOC calls this on the root, so the log shows the root's name and tops even when a child asked.
// A request for 10 bytes is logged as 20, its rounded size with the guard word.
void* cMCU::fail(bool rear, uint64_t need) {
    FILE* f = plat::openFile("mcu_debug.log", "a");
    if (f != nullptr) {
        fprintf(f, "cMCU ALLOC %s FAIL: name=%s size=%u fullSize=%u front=%u rear=%u tick=%u file=%s\n",
                rear ? "Rear" : "Front", m_szName, static_cast<unsigned>(need), m_dwTotalSize, m_dwFrontTop,
                m_dwRearTop, plat::tickCount(), s_loadingFileName);
        fclose(f);
    }
    showErrorMessage("Error in cMCU::ALLOC", "%s",
                     rear ? "Memory allocation Error(Rear)!!" : "Memory allocation Error(Front)!!");
    return nullptr;
}

void* cMCU::ALLOC(uint32_t size, int isRear) {
    cMCU* r = this;
    if (m_pParent != nullptr) {
        isRear = m_bRearStack;
        r = m_pParent;
    }
    // The size is rounded up to 8 and 4 bytes are added for the guard word: 10 gives 16 + 4 = 20.
    // The 64-bit sum keeps a size near 4 GB from wrapping to a small one.
    const uint64_t need = ((static_cast<uint64_t>(size) + 7u) & ~uint64_t{7}) + 4u;
    if (isRear) {
        // With a rear top of 64, a need of 20 puts the guard word at 44 and the caller's data at
        // 48. The strict comparison keeps at least one byte between the stacks.
        if (r->m_pBlock != nullptr && r->m_dwFrontTop + need < r->m_dwRearTop) {
            r->m_dwRearTop -= static_cast<uint32_t>(need);
            writeU32LE(r->m_pBlock + r->m_dwRearTop, kMcuGuardWord);
            return r->m_pBlock + r->m_dwRearTop + 4;
        }
        return r->fail(true, need);
    }
    if (r->m_iTempMark != -1) {
        showErrorMessage("Error in cMCU::ALLOC", "There are Exist Template Memory");
        return nullptr;
    }
    const uint64_t front = (static_cast<uint64_t>(r->m_dwFrontTop) + 7u) & ~uint64_t{7};
    // With a need of 20, a top of 20 moves to 24, the caller gets 28 and the top ends at 44. A
    // request that fits has front below the rear top, so m_dwFrontTop equals front when the piece
    // is cut.
    if (front <= r->m_dwRearTop) r->m_dwFrontTop = static_cast<uint32_t>(front);
    // The front stack stops at the rear stack, not at the end of the block: the two
    // must never hand out the same bytes.
    if (r->m_pBlock != nullptr && front + need < r->m_dwRearTop) {
        uint8_t* piece = r->m_pBlock + r->m_dwFrontTop;
        writeU32LE(piece, kMcuGuardWord);
        r->m_dwFrontTop += static_cast<uint32_t>(need);
        return piece + 4;
    }
    return r->fail(false, need);
}

void* cMCU::TempAlloc(uint32_t size) {
    if (m_pParent != nullptr) return nullptr;
    if (m_iTempMark != -1) {
        showErrorMessage("Error in cMCU::TempAlloc", "There are Already Exist Template Memory");
        return nullptr;
    }
    void* p = ALLOC(size, 0);
    if (p != nullptr) m_iTempMark = static_cast<int32_t>(m_dwFrontTop);
    return p;
}

int cMCU::TempFree() {
    cMCU* r = root();
    const int32_t old = r->m_iTempMark;
    if (old != -1) r->m_dwFrontTop = static_cast<uint32_t>(old);
    r->m_iTempMark = -1;
    return old;
}

void cMCU::clear() {
    // A child empties its whole side of the root, including pieces that the root itself or another
    // child handed out there.
    if (m_pParent != nullptr) {
        if (m_bRearStack) {
            m_pParent->m_dwRearTop = m_pParent->m_dwTotalSize;
        } else {
            m_pParent->m_dwFrontTop = 0;
        }
        return;
    }
    m_dwFrontTop = 0;
    m_dwRearTop = m_dwTotalSize;
    m_iTempMark = -1;
}

void cMCU::release() {
    if (m_pParent != nullptr) {
        clear();
        m_pParent = nullptr;
        return;
    }
    m_dwFrontTop = 0;
    m_dwRearTop = m_dwTotalSize;
    m_iTempMark = -1;
    giveBackBlock();
}

// Guard words and alignment gaps count as used, and a child reports both sides of its root.
uint32_t cMCU::getUsedSize() const {
    const cMCU* r = root();
    return r->m_dwFrontTop + (r->m_dwTotalSize - r->m_dwRearTop);
}

// This is the bare gap, not the largest possible request: 24 free bytes cannot serve a size of 24,
// which needs 28.
uint32_t cMCU::getFreeSize() const {
    const cMCU* r = root();
    return r->m_dwRearTop - r->m_dwFrontTop;
}

int initClientArenas(uint32_t staticSize, uint32_t dataSize) {
    if (!s_mcuStatic.init(staticSize, "s_mcuStatic")) return 0;
    if (!s_mcuData.init(dataSize, "s_mcuData")) return 0;
    if (!s_mcuFieldImage.init(&s_mcuData, "s_mcuFieldImage", 0)) return 0;
    return s_mcuBodyImage.init(&s_mcuData, "s_mcuBodyImage", 1);
}

void clearMapArenas() {
    s_mcuData.clear();
    s_mcuFieldImage.clear();
    s_mcuBodyImage.clear();
}

void releaseClientArenas() {
    s_mcuFieldImage.release();
    s_mcuBodyImage.release();
    s_mcuStatic.release();
    s_mcuData.release();
}

void releaseEngineBlock(void* p) {
    if (p == nullptr) return;
    bool inArena = false;
    {
        RootLockGuard guard;
        for (const cMCU* m = s_rootList; m != nullptr && !inArena; m = m->m_pNextRoot) inArena = m->ownsPiece(p);
    }
    // The lock is already released here, so other threads can use the registry while the message
    // is shown.
    if (inArena) {
        showErrorMessage("Error!! cMCU's Inheritor are destroy!!", nullptr);
        return;
    }
    free(p);
}
