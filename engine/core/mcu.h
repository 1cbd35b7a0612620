#pragma once
// Memory arenas. A root arena owns one block of the system's pages and hands out pieces from both ends; a
// child owns nothing and draws from one end of its root. Pieces are never freed one by
// one: a whole arena is emptied at once. Every piece is preceded by a guard word so that
// the guarded release (freeEngineBlock) never hands arena memory to the C heap.
#include <cstddef>
#include <cstdint>

constexpr uint32_t kMcuGuardWord = 0x87654321;
constexpr int kMcuNameSize = 64;

class cMCU {
public:
    cMCU();
    ~cMCU();
    cMCU(const cMCU&) = delete;
    cMCU& operator=(const cMCU&) = delete;

    // Root arena of size bytes (raised to a multiple of 8). 1 or 0.
    int init(uint32_t size, const char* name);
    // Child of the root arena parent, drawing from its rear stack when isRearStack.
    int init(cMCU* parent, const char* name, int isRearStack);
    // size bytes from the front (isRear 0) or rear stack; a child uses its own side.
    void* ALLOC(uint32_t size, int isRear = 0);
    void* TempAlloc(uint32_t size);
    int TempFree();
    void clear();
    void release();
    uint32_t getUsedSize() const;
    uint32_t getFreeSize() const;

    // Inspection.
    const char* name() const { return m_szName; }
    cMCU* parent() const { return m_pParent; }
    uint8_t* block() const { return m_pBlock; }
    uint32_t totalSize() const { return m_dwTotalSize; }
    uint32_t frontTop() const { return m_dwFrontTop; }
    uint32_t rearTop() const { return m_dwRearTop; }
    int tempMark() const { return m_iTempMark; }
    // Whether p lies inside this root's block past its first guard word.
    bool ownsPiece(const void* p) const;

private:
    friend void releaseEngineBlock(void* p);
    void setName(const char* name);
    cMCU* root() { return m_pParent ? m_pParent : this; }
    const cMCU* root() const { return m_pParent ? m_pParent : this; }
    void* fail(bool rear, uint64_t need);
    void giveBackBlock();

    uint32_t m_dwTotalSize = 0;
    uint32_t m_dwFrontTop = 0;
    uint32_t m_dwRearTop = 0;
    int32_t m_iTempMark = -1;
    int m_bRearStack = 0;
    uint8_t* m_pBlock = nullptr;
    size_t m_blockSize = 0;  // what the block was asked for, to give it back
    cMCU* m_pParent = nullptr;
    char m_szName[kMcuNameSize] = {};
    cMCU* m_pNextRoot = nullptr;  // registry of roots that hold a block
};

// The client's arenas: kept data, data of the current screen or map, and the two
// children of the data arena on its front and rear stacks.
extern cMCU s_mcuStatic;
extern cMCU s_mcuData;
extern cMCU s_mcuFieldImage;
extern cMCU s_mcuBodyImage;

// Sizes the loading mode gives the two roots. Linux reserves address space only, so the
// full sizes cost nothing until pieces are used.
constexpr uint32_t kStaticArenaSize = 0x6A400000;
constexpr uint32_t kDataArenaSize = 0x14000000;
// Low-memory settings: both arenas shrink.
constexpr uint32_t kDataArenaSizeLowMemory = 0x2800000;
constexpr uint32_t kStaticArenaSizeLowMemory = 0xC800000;

// Makes the two roots with the given sizes and hangs the field-image child on the data
// arena's front stack and the body-image child on its rear stack. 1 or 0.
int initClientArenas(uint32_t staticSize, uint32_t dataSize);
// A map reset empties the data arena and both of its children; a front-end mode only
// clears s_mcuData itself.
void clearMapArenas();
// Shutdown: gives back both roots' blocks (the children detach).
void releaseClientArenas();

// The animation file whose loading began last, named in the arena failure log.
constexpr int kLoadingFileNameSize = 1024;
extern char s_loadingFileName[kLoadingFileNameSize];

// Guarded release of engine memory: a block that belongs to an arena is reported (a
// counted error box) and kept; anything else goes to free.
void releaseEngineBlock(void* p);
template <class T>
inline void freeEngineBlock(T*& p) {
    releaseEngineBlock(const_cast<void*>(static_cast<const void*>(p)));
    p = nullptr;
}
