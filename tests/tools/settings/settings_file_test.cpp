// "config.cfg" through Tunebench: the fields the dialog shows and writes, its start values,
// and every other byte of the file kept.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/byte_order.h"
#include "platform/fs.h"
#include "testkit/app_writers.h"
#include "testkit/temp_dir.h"
#include "tools/settings/config_dialog.h"
#include "tools/settings/settings_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Checks that settings survive the way from the file into the dialog and back. The usual round is
// loadSettingsFile, loadConfigIntoDialog, some clicks, storeDialogIntoConfig into the same record
// and storeSettingsFile. The record has to be the loaded one, because it carries the values the
// dialog does not show. Results are compared as raw bytes at fixed offsets, so a moved field fails
// even when loading and storing agree with each other.
Bytes readBytes(const std::string& path) {
    Bytes b;
    plat::readWholeFile(path, b);
    return b;
}

// Offsets the OK button may change: version, display flags, sound, effects, exclusive mode,
// graphics mode.
bool isDialogField(size_t at) {
    // Each pair is a start offset and a width, tested as a half-open range: {62, 4} covers bytes
    // 62 to 65, and byte 66 already belongs to the part that must be kept.
    const std::pair<size_t, size_t> fields[] = {{4, 4}, {62, 4}, {102, 4}, {106, 4}, {118, 2}, {122, 4}};
    for (const auto& [start, width] : fields)
        if (at >= start && at < start + width) return true;
    return false;
}

TEST(SettingsFile, AMissingFileGivesTheStartRecordAndOkWritesExactlyIt) {
    testkit::TempDir dir;
    const std::string path = dir.file("config.cfg");
    SettingsFile f;
    loadSettingsFile(path, f);
    ConfigDialogState s;
    loadConfigIntoDialog(f.record, s);
    EXPECT_TRUE(s.isChecked(kIdGraphicsMode0));
    EXPECT_TRUE(s.isChecked(kIdSound));
    EXPECT_TRUE(s.isChecked(kIdSoundEffects));
    EXPECT_FALSE(s.isChecked(kIdWindowMode));
    EXPECT_FALSE(s.isChecked(kIdExclusive));
    // Sound is not among the five controls clicked here, so its field must still hold the start
    // value 1 in the bytes compared below.
    clickDialogControl(s, kIdGraphicsMode2);
    clickDialogControl(s, kIdWindowMode);
    clickDialogControl(s, kIdLargeLayout);
    clickDialogControl(s, kIdSoundEffects);
    clickDialogControl(s, kIdExclusive);
    storeDialogIntoConfig(s, f.record);
    ASSERT_TRUE(storeSettingsFile(path, f));

    const Bytes b = readBytes(path);
    ASSERT_EQ(b.size(), 134u);
    // Starting from zeros makes the comparison strict: a byte not set below must be zero in the
    // file, the first four included.
    Bytes want(134, 0);
    writeU32LE(&want[4], 4);
    writeU32LE(&want[32], 100000);
    writeU32LE(&want[54], 1000);
    writeU32LE(&want[58], 1000);
    // Window mode and large layout were both clicked, and the whole word must equal 0x4040, so no
    // other display flag may be on in the start record.
    writeU32LE(&want[62], 0x40 | 0x4000);
    for (size_t at : {66, 68, 70, 74, 110, 114, 116, 120}) want[at] = 1;
    writeU32LE(&want[102], 1);
    writeU32LE(&want[106], 0);
    writeU16LE(&want[118], 1);
    writeU32LE(&want[122], 2);
    EXPECT_EQ(b, want);
}

TEST(SettingsFile, OkChangesOnlyTheDialogFieldsAndKeepsTheTail) {
    testkit::TempDir dir;
    const std::string path = dir.file("config.cfg");
    ClientConfig c;
    c.magic = kConfigMagic;
    c.version = 5;
    std::strcpy(c.account, "player");
    // The bit 0x10000 stands for flags no control clicked here touches. The check of offset 62 at
    // the end wants the whole word back, so storing must merge into the flags and not rebuild
    // them.
    c.flags = kConfigRememberAccount | kConfigWindowed | 0x10000;
    c.graphicsChoice = 7;
    c.chatMode = 0x8003;
    c.gameOption33 = 0x11223344;
    c.reserved78[3] = 0xAB;
    const Bytes original = testkit::writeConfigFile(c, {9, 8, 7, 6, 5});
    ASSERT_TRUE(plat::writeFileAtomically(path, original.data(), original.size()));

    SettingsFile f;
    loadSettingsFile(path, f);
    ConfigDialogState s;
    loadConfigIntoDialog(f.record, s);
    EXPECT_TRUE(s.isChecked(kIdGraphicsMode0)) << "a mode outside 0..2 shows as the first";
    EXPECT_TRUE(s.isChecked(kIdWindowMode));
    EXPECT_EQ(readBytes(path), original) << "reading writes nothing";

    clickDialogControl(s, kIdSound);
    storeDialogIntoConfig(s, f.record);
    ASSERT_TRUE(storeSettingsFile(path, f));
    const Bytes b = readBytes(path);
    ASSERT_EQ(b.size(), original.size());
    // The sizes were compared first, so original[i] stays in range. The five tail bytes given to
    // writeConfigFile lie past the dialog's offsets and are therefore compared here too.
    for (size_t i = 0; i < b.size(); ++i)
        if (!isDialogField(i)) { EXPECT_EQ(b[i], original[i]) << "byte " << i; }
    EXPECT_EQ(readU32LE(&b[4]), 5u) << "the client's newer version stays";
    // The 7 in the file was shown as the first mode, so OK writes 0 although no graphics button
    // was clicked.
    EXPECT_EQ(readU32LE(&b[122]), 0u);
    EXPECT_EQ(readU32LE(&b[102]), 0u);
    EXPECT_EQ(readU32LE(&b[62]), static_cast<uint32_t>(c.flags));
}

TEST(SettingsFile, AnOldRecordShowsWindowModeOffAndAShortFileIsCompletedWithStartValues) {
    testkit::TempDir dir;
    const std::string path = dir.file("config.cfg");
    ClientConfig c;
    c.version = 3;
    c.flags = kConfigWindowed;
    // This value lies at offset 122 and is lost when the file is cut to 100 bytes. If it still
    // reached the record, the dialog would show the second mode and not the first.
    c.graphicsChoice = 1;
    Bytes bytes = testkit::writeConfigFile(c);
    bytes.resize(100);  // ends inside the sound fields
    ASSERT_TRUE(plat::writeFileAtomically(path, bytes.data(), bytes.size()));

    SettingsFile f;
    loadSettingsFile(path, f);
    ConfigDialogState s;
    loadConfigIntoDialog(f.record, s);
    EXPECT_FALSE(s.isChecked(kIdWindowMode));
    EXPECT_TRUE(s.isChecked(kIdGraphicsMode0)) << "past the file's end the start values hold";
    EXPECT_TRUE(s.isChecked(kIdSound));
    storeDialogIntoConfig(s, f.record);
    ASSERT_TRUE(storeSettingsFile(path, f));
    const Bytes b = readBytes(path);
    ASSERT_EQ(b.size(), 134u);
    // Bytes 8 to 61 lie between the version and the display flags. OK may change both of those, so
    // the range leaves them out.
    EXPECT_TRUE(std::equal(b.begin() + 8, b.begin() + 62, bytes.begin() + 8));
    // These offsets lie past the 100 bytes that were on disk, so the ones come from the start
    // record and show that storing writes a full 134 bytes.
    EXPECT_EQ(readU32LE(&b[110]), 1u);
    EXPECT_EQ(readU16LE(&b[120]), 1u);
    EXPECT_EQ(readU32LE(&b[122]), 0u);
}

TEST(SettingsFile, AFileThatCannotBeReplacedStaysAsItWas) {
    testkit::TempDir dir;
    SettingsFile f;
    // The folder "missing" is not created, so the load works from an absent file and the store has
    // no place to write. The failure must come back as false.
    loadSettingsFile(dir.file("missing/config.cfg"), f);
    EXPECT_FALSE(storeSettingsFile(dir.file("missing/config.cfg"), f));
}

TEST(ConfigDialog, TheSleepModeBoxIsNeitherLoadedNorStored) {
    // A file with every byte set: whatever it holds, the box starts unchecked, and checking
    // it changes nothing that is written.
    testkit::TempDir dir;
    const std::string path = dir.file("config.cfg");
    const Bytes full(150, 0xFF);
    ASSERT_TRUE(plat::writeFileAtomically(path, full.data(), full.size()));
    Bytes written[2];
    for (int checked = 0; checked < 2; ++checked) {
        SettingsFile f;
        loadSettingsFile(path, f);
        ConfigDialogState s;
        loadConfigIntoDialog(f.record, s);
        EXPECT_FALSE(s.isChecked(kIdSleepMode));
        if (checked) clickDialogControl(s, kIdSleepMode);
        EXPECT_EQ(s.isChecked(kIdSleepMode), checked == 1);
        storeDialogIntoConfig(s, f.record);
        // Writing to a second file leaves "config.cfg" as it was, so both passes load the same 150
        // bytes and differ only in the clicked box.
        ASSERT_TRUE(storeSettingsFile(dir.file("out.cfg"), f));
        written[checked] = readBytes(dir.file("out.cfg"));
    }
    EXPECT_EQ(written[0].size(), full.size());
    EXPECT_EQ(written[1], written[0]);
}

TEST(ConfigDialog, RadioButtonsFormOneGroupAndCheckBoxesToggle) {
    ConfigDialogState s;
    clickDialogControl(s, kIdGraphicsMode1);
    clickDialogControl(s, kIdGraphicsMode2);
    EXPECT_FALSE(s.isChecked(kIdGraphicsMode1));
    EXPECT_TRUE(s.isChecked(kIdGraphicsMode2));
    // A second click on the chosen radio button must leave it chosen, whereas two clicks on a
    // check box bring it back to unchecked.
    clickDialogControl(s, kIdGraphicsMode2);
    EXPECT_TRUE(s.isChecked(kIdGraphicsMode2));
    clickDialogControl(s, kIdSleepMode);
    clickDialogControl(s, kIdSleepMode);
    EXPECT_FALSE(s.isChecked(kIdSleepMode));
    // No radio checked keeps the old graphics mode.
    ClientConfig c;
    c.graphicsChoice = 1;
    storeDialogIntoConfig(ConfigDialogState(), c);
    EXPECT_EQ(c.graphicsChoice, 1);
}

}  // namespace
