#pragma once
// The language box: a movable window listing the input method's candidates, and the small
// composition windows that show the text being composed (and, for the pinyin form, its
// reading). Each reacts to the input method's notices through commands bound to its own
// operations. The client makes none of them (its edit boxes show their compositions in
// place); they are whole components for a screen that wants them. Drawing goes to the
// render target; positions are screen pixels of the 800 x 600 layout, which every drag keeps
// them inside. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "platform/window.h"

class TDCommand {
public:
    virtual ~TDCommand() = default;
    virtual void execute() = 0;
};

// A command that calls one operation of one object.
template <class T>
class TDCommandBind : public TDCommand {
public:
    using Operation = void (T::*)();
    TDCommandBind(T* object, Operation operation) : m_pObject(object), m_operation(operation) {}
    void execute() override {
        if (m_pObject && m_operation) (m_pObject->*m_operation)();
    }

private:
    T* m_pObject;
    Operation m_operation;
};

// What changed in a composition notice.
enum : uint32_t {
    kCompReadString = 0x0001,
    kCompString = 0x0008,
    kResultReadString = 0x0200,
    kResultString = 0x0800,
};

// The layout a drag keeps the windows inside.
constexpr int kLanguageAreaWidth = 800, kLanguageAreaHeight = 600;
constexpr int kLanguageTextBytes = 256;

class ILanguageCompo {
public:
    ILanguageCompo();
    virtual ~ILanguageCompo() = default;
    // button: 1 while the left button is down, 0 while it is up.
    virtual void onMouse(int x, int y, int button) = 0;
    virtual void draw() = 0;

    int32_t m_bVisible = 0;
    int32_t m_iWidth = 70, m_iHeight = 20;
    int32_t m_iLeft = 0, m_iTop = 0, m_iRight = 70, m_iBottom = 20;  // right and bottom exclusive
    cTEXT m_font;
    char m_szText[kLanguageTextBytes] = "";

protected:
    void drag(int x, int y, int button);
    void drawFrame(const char* text);
    void placeAt(int left, int top);
    void makeFont();
    int32_t m_bButtonDown = 0;
    int32_t m_iGrabX = 0, m_iGrabY = 0;
};

// The composition window. Notices come through `notify`, which runs the bound commands:
// a result is added to the edit box the composition belongs to, as far as the box's limit
// lets the whole text stay shorter; a composition string is shown.
class TDLanguageCompo : public ILanguageCompo {
public:
    TDLanguageCompo();
    void onMouse(int x, int y, int button) override { drag(x, y, button); }
    void draw() override;

    // The edit box window the composition types into.
    void setEditWindow(plat::WindowId window) { m_editWindow = window; }
    // A composition notice: `flags` as above, `result` the finished text (code page 932).
    void notify(uint32_t flags, const char* result, const char* reading = nullptr);
    // The window system's message, as it reaches the edit box: a changed composition shows
    // the platform's composition text; the composition's end hides the window.
    void onMessage(uint32_t message);

    void onComposition();
    void onHide();

    TDCommandBind<TDLanguageCompo> m_compose;
    TDCommandBind<TDLanguageCompo> m_hide;

protected:
    // Only the reading window takes a reading and shows for it; the plain window ignores one.
    virtual void readReading() {}
    plat::WindowId m_editWindow = 0;
    uint32_t m_flags = 0;
    std::string m_result, m_reading;
};

// The composition window that shows the reading string instead.
class TDLanguagePinyinCompo : public TDLanguageCompo {
public:
    void draw() override;
    const std::string& reading() const { return m_readingText; }

protected:
    void readReading() override;

private:
    std::string m_readingText;  // made again for each composition
};

class TDLanguageBox {
public:
    static constexpr int kWidth = 150, kHeight = 166, kTitleHeight = 25, kRowHeight = 14, kRows = 10;
    static constexpr int kButtons = 4, kButtonSize = 10;
    enum Region : int { kOutside = 0, kTitleBar = 1, kList = 2, kButtonArea = 3 };

    TDLanguageBox();

    // The candidates the input method offers; the read command takes them into the box.
    void offerCandidates(const std::vector<std::string>& candidates);
    void draw();
    void onMouse(int x, int y, int button);

    void refreshList();
    void readList();
    void closeList();
    void enterState2();

    int candidateCount() const { return static_cast<int>(m_candidates.size()); }
    const char* candidate(int i) const { return i >= 0 && i < candidateCount() ? m_candidates[i] : nullptr; }
    // Where the point lies, and the button or list row under it (-1 none).
    Region regionAt(int x, int y, int* item) const;

    TDCommandBind<TDLanguageBox> m_refresh, m_read, m_close, m_state2;
    cTEXT m_font;
    int32_t m_iLeft = 10, m_iTop = 10;
    int32_t m_bVisible = 0;
    int32_t m_iState = 0;
    int32_t m_iMouseRegion = kOutside;
    int32_t m_iHotItem = -1;
    uint8_t m_bPressed = 0;
    int32_t m_iPageStart = 0;

private:
    std::vector<char> m_buffer;
    std::vector<const char*> m_candidates;
    std::vector<std::string> m_offered;
    int32_t m_bButtonDown = 0;
    int32_t m_iGrabX = 0, m_iGrabY = 0;
};

// Tests: no drag in progress.
void resetLanguageDrag();
