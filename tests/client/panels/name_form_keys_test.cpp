// The name form's edit box in play, where the input devices are acquired and keys are the
// game's key codes: the "8" key (code 9) types an 8 and leaves the box alone, Tab (code 15)
// moves the focus, and a click is a press and release in one place.
#include <gtest/gtest.h>

#include <string>

#include "client/panels/name_forms.h"
#include "engine/display/input_device.h"
#include "platform/input.h"
#include "platform/text_input.h"
#include "platform/window.h"
#include "testkit/edit_session_fixture.h"

namespace {

class NameFormKeys : public testkit::EditSessionTest {
protected:
    void SetUp() override {
        testkit::EditSessionTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(cINPDEV::Init(session->main(), nullptr, nullptr), 1);
        setUpNameChoiceForm(session->main(), &session->font);
        const uint8_t names[18] = {'A', 'l', 'd', 'o'};
        openNameChoiceForm(names, sizeof names);
        ASSERT_TRUE(isNameChoiceFormOpen());
        ASSERT_EQ(s_nameChoiceForm.editMade, 1);
        session->type("Lantern");
        ASSERT_EQ(typed(), "Lantern");
    }
    void TearDown() override {
        closeNameChoiceForm();
        resetNameForms();
        resetInputDevice();
        testkit::EditSessionTest::TearDown();
    }

    // One frame: the window system's messages, the devices read, the form's update.
    void frame() {
        session->pump();
        cINPDEV::Update();
        updateNameChoiceForm();
    }
    // A key pressed for one frame and let go in the next, with the character it types.
    void press(int keyCode, const char* typedText = nullptr) {
        plat::injectKey(keyCode, true);
        if (typedText) plat::injectTextInput(typedText);
        frame();
        plat::injectKey(keyCode, false);
        frame();
    }
    std::string typed() {
        char text[kNameChoiceTypedSize] = {};
        s_nameChoiceForm.edit.GetText(0, text, sizeof text);
        return text;
    }
    bool allSelected() {
        const std::string text = typed();  // also reads the selection into the box
        const cEDITBOX& b = *s_nameChoiceForm.edit.Box(0);
        return !text.empty() && b.m_uSelStart == 0 && b.m_uSelEnd == text.size();
    }
};

TEST_F(NameFormKeys, EightTypesAnEightAndTabMovesTheFocus) {
    s_nameChoiceForm.edit.SetSel(0, 0, -1);
    ASSERT_TRUE(allSelected());
    // The "8" key without a character (held by a composition, say) leaves the selection.
    press(plat::kKey8);
    EXPECT_TRUE(allSelected()) << "the 8 key is no Tab";
    press(plat::kKey8, "8");
    EXPECT_EQ(typed(), "8");
    s_nameChoiceForm.edit.SetSel(0, 0, -1);
    ASSERT_TRUE(allSelected());
    // Tab: the form's only box is the next one, so it keeps the focus and loses the selection.
    press(plat::kKeyTab);
    EXPECT_FALSE(allSelected());
    EXPECT_TRUE(s_nameChoiceForm.edit.Box(0)->HasFocus());
    EXPECT_EQ(typed(), "8") << "Tab types nothing";
}

TEST_F(NameFormKeys, APressDraggedOffTheBoxIsNoClick) {
    // Beside the session's own boxes, inside the test window.
    s_nameChoiceForm.edit.MoveBoxTo(0, 170, 150);
    const plat::Rect box = plat::clientRectOnScreen(s_nameChoiceForm.edit.Box(0)->m_hWnd);
    const plat::Rect main = plat::clientRectOnScreen(session->main());
    const int x = box.left - main.left + 4, y = box.top - main.top + 4;
    ASSERT_EQ(x, 174);
    ASSERT_EQ(y, 154);
    s_nameChoiceForm.edit.SetSel(0, 0, -1);
    plat::injectMouseMove(session->main(), x, y);
    frame();
    plat::injectMouseButton(session->main(), 0, true);
    frame();
    EXPECT_TRUE(allSelected()) << "a press alone is no click";
    plat::injectMouseMove(session->main(), x, y + 40);
    frame();
    plat::injectMouseButton(session->main(), 0, false);
    frame();
    EXPECT_TRUE(allSelected()) << "released elsewhere: no click";
    // Pressed and released on the box: the click puts the caret there and drops the selection.
    plat::injectMouseMove(session->main(), x, y);
    frame();
    plat::injectMouseButton(session->main(), 0, true);
    frame();
    plat::injectMouseButton(session->main(), 0, false);
    frame();
    EXPECT_FALSE(allSelected());
}

}  // namespace
