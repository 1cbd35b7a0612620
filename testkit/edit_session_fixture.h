#pragma once
// The fixture of the tests that type into edit boxes on a headless main window (tests only:
// it is GoogleTest's).
#include <gtest/gtest.h>

#include <memory>

#include "testkit/ui_edit_session.h"

namespace testkit {

class EditSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = openHeadlessEditSession();
        ASSERT_TRUE(session->ok());
    }
    void TearDown() override { closeHeadlessEditSession(session); }
    std::unique_ptr<EditSession> session;
};

}  // namespace testkit
