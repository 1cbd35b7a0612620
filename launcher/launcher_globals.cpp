/*
 * Holds the launcher's shared state and decides which key-store key and root describe the
 * installation. readLauncherCommandLine has to run first: it copies the line, derives the service
 * id and modes from it, and sets a preferred key and a fallback. chooseProductKey then settles on
 * one of the two and on its root. The results stay in plain globals that other launcher code reads
 * directly.
 */
#include "launcher/launcher_globals.h"

#include <cstdio>
#include <cstring>

#include "engine/core/strings.h"
#include "engine/core/tokenizer.h"
#include "platform/crt_random.h"
#include "platform/fs.h"

char s_commandLine[kCommandLineSize] = {};
int s_portalMode = 0;
int s_testMode = 0;
int s_serviceId = 0;
// Null until readLauncherCommandLine or resetLauncherGlobals has run; afterwards it points at one
// of the constants below and is never freed.
const char* s_productKey = nullptr;
plat::KeyRoot s_registryRoot = plat::kRootCurrentUser;
char s_installFolder[kInstallFolderSize] = {};
int s_backgroundFrame = 0;

namespace {
// A text's position is its number, so inserting or removing an entry renumbers all that follow.
// Some literals are split because a hex escape takes in every hex digit after it: \x83 followed
// directly by A would be read as one oversized escape, not as a byte and a letter. Text 31
// contains %d and needs a formatter with an int.
const char* const kLauncherTexts[kLauncherTextCount] = {
    "\x81uDUSK VALE\x81v\x83X\x83^\x81[\x83g\x83G\x83\x89\x81[\x81I\x81I",  // 0: 「DUSK VALE」スタートエラー！！
    "",
    "\x83" "A\x83" "b\x83v\x83" "f\x81[\x83g\x83L\x83\x83\x83\x93\x83Z\x83\x8b",  // 2: アップデートキャンセル
    "\x83" "A\x83" "b\x83v\x83" "f\x81[\x83g\x82\xf0\x83L\x83\x83\x83\x93\x83Z\x83\x8b\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81H",  // 3: アップデートをキャンセルしますか？
    "\x83_\x83" "E\x83\x93\x83\x8d\x81[\x83h\x92\x86",  // 4: ダウンロード中
    "\x8co\x89\xdf\x8e\x9e\x8a\xd4",  // 5: 経過時間
    "\x93]\x91\x97\x91\xac\x93x",  // 6: 転送速度
    "",
    "",
    "",
    "\x81uDUSK VALE\x81v\x83X\x83^\x81[\x83g\x83v\x83\x8d\x83O\x83\x89\x83\x80",  // 10: 「DUSK VALE」スタートプログラム
    "",
    "\x81uDUSK VALE\x81v\x83X\x83^\x81[\x83g\x83v\x83\x8d\x83O\x83\x89\x83\x80",  // 12: 「DUSK VALE」スタートプログラム
    "",
    "\x81uDUSK VALE\x81v\x82\xcc\x83\x8c\x83W\x83X\x83g\x83\x8a\x8f\xee\x95\xf1\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81" "B",  // 14: 「DUSK VALE」のレジストリ情報が見つかりません。
    "\x83Q\x81[\x83\x80\x82\xaa\x83" "C\x83\x93\x83X\x83g\x81[\x83\x8b\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xe9\x83t\x83H\x83\x8b\x83_\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81" "B",  // 15: ゲームがインストールされているフォルダが見つかりません。
    "",
    "",
    "\x81\xa6 \x83o\x81[\x83W\x83\x87\x83\x93\x8f\xee\x95\xf1\x82\xf0\x8am\x94" "F\x92\x86\x82\xc5\x82\xb7\x81" "B",  // 18: ※ バージョン情報を確認中です。
    "\x81\xa6 \x83p\x83" "b\x83`\x83" "f\x81[\x83^\x82\xf0\x83_\x83" "E\x83\x93\x83\x8d\x81[\x83h\x92\x86\x82\xc5\x82\xb7\x81" "B",  // 19: ※ パッチデータをダウンロード中です。
    "",
    "",
    "",
    "\x81\xa6 \x83" "A\x83" "b\x83v\x83" "f\x81[\x83g\x82\xaa\x8a\xae\x97\xb9\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81" "B",  // 23: ※ アップデートが完了しました。
    "\x81\xa6 \x83" "A\x83" "b\x83v\x83" "f\x81[\x83g\x82\xb7\x82\xe9\x83t\x83@\x83" "C\x83\x8b\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81" "B",  // 24: ※ アップデートするファイルはありません。
    "\x81\xa6 \x83" "A\x83" "b\x83v\x83" "f\x81[\x83g\x82\xc9\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81" "B",  // 25: ※ アップデートに失敗しました。
    "",
    "\x81\xa6 \x83_\x83" "E\x83\x93\x83\x8d\x81[\x83h\x82\xb5\x82\xbd\x83p\x83" "b\x83`\x83" "f\x81[\x83^\x82\xf0\x83" "C\x83\x93\x83X\x83g\x81[\x83\x8b\x92\x86\x82\xc5\x82\xb7\x81" "B",  // 27: ※ ダウンロードしたパッチデータをインストール中です。
    "",
    "\x83\x8d\x83O\x83" "C\x83\x93\x83T\x81[\x83o\x81[\x82\xc9\x90\xda\x91\xb1\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81" "B\x82\xb5\x82\xce\x82\xe7\x82\xad\x8co\x82\xc1\x82\xc4\x82\xa9\x82\xe7\x90\xda\x91\xb1\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81" "B",  // 29: ログインサーバーに接続できません。しばらく経ってから接続してください。
    "\x83" "C\x83\x93\x83X\x83g\x81[\x83\x8b\x92\x86",  // 30: インストール中
    "\x81\x9a \x8c\xbb\x8d\xdd\x82\xcc\x8d\xc5\x90V\x83p\x83" "b\x83`\x94\xd4\x8d\x86 : %d",  // 31: ★ 現在の最新パッチ番号 : %d
    "\x82\xa8\x92m\x82\xe7\x82\xb9 / \x83" "A\x83" "b\x83v\x83" "f\x81[\x83g\x93\xe0\x97" "e",  // 32: お知らせ / アップデート内容
};

constexpr const char* kPrimaryKey = "software\\Fenwick Softworks\\Dusk Vale for Umber";
constexpr const char* kPrimaryTestKey = "software\\Fenwick Softworks\\Dusk Vale(test) for Umber";
constexpr const char* kPortalKey = "software\\Fenwick Softworks\\Dusk Vale for japan tessera";
constexpr const char* kPortalTestKey = "software\\Fenwick Softworks\\Dusk Vale(test) for japan tessera";
constexpr const char* kFallbackKey = "software\\Fenwick Softworks\\Dusk Vale";
constexpr const char* kFallbackTestKey = "software\\Fenwick Softworks\\Dusk Vale(test)";

const char* s_fallbackKey = kFallbackKey;
}  // namespace

const char* launcherText(int index) {
    return index >= 0 && index < kLauncherTextCount ? kLauncherTexts[index] : "";
}

// Everything after the copy works on s_commandLine, so whatever lies past its 1023 characters goes
// unseen. A null line is treated as empty.
int readLauncherCommandLine(const char* commandLine) {
    std::snprintf(s_commandLine, sizeof s_commandLine, "%s", commandLine ? commandLine : "");
    cDECODER decoder;
    if (decoder.UploadText(s_commandLine, nullptr)) {
        if (std::strchr(s_commandLine, '"')) decoder.GetStream();  // the quoted program path
        const char* word = decoder.GetWord();
        // Only the first word after the quoted path is compared, ignoring case: "ServiceID 12"
        // stores 12, while a missing or non-numeric value stores 0, which buildClientLaunch takes
        // as no service.
        if (word && compareTextNoCase(word, "serviceid") == 0) {
            const char* number = decoder.GetWord();
            s_serviceId = number ? std::atoi(number) : 0;
        }
    }
    s_testMode = std::strstr(s_commandLine, "Launcher(forTest).exe") || plat::fileExists("___testClient.dat");
    s_productKey = kPrimaryKey;
    s_fallbackKey = kFallbackKey;
    if (std::strstr(s_commandLine, "tesserajapan")) {
        s_portalMode = kPortalModeTessera;
        s_productKey = kPortalKey;
    } else if (plat::fileExists("data/japanTesSera.dat")) {
        // The marker file without the portal token stops here, before the test keys are chosen;
        // launcherAppInit then returns 0 as well and no window is made.
        return 0;
    }
    if (s_testMode) {
        // Test mode replaces both keys, so chooseProductKey cannot fall back to the regular key.
        // The portal has its own test key but shares the fallback.
        s_productKey = s_portalMode == kPortalModeTessera ? kPortalTestKey : kPrimaryTestKey;
        s_fallbackKey = kFallbackTestKey;
    }
    return 1;
}

void chooseProductKey() {
    auto anywhere = [](const char* key) {
        return plat::keyExists(plat::kRootCurrentUser, key) || plat::keyExists(plat::kRootLocalMachine, key);
    };
    // Has to precede the root choice, which tests the final key. The fallback is taken unchecked.
    // The current user wins when both roots hold the key or neither does; local machine is chosen
    // only when it alone has it.
    if (!anywhere(s_productKey)) s_productKey = s_fallbackKey;
    s_registryRoot = !plat::keyExists(plat::kRootCurrentUser, s_productKey) &&
                             plat::keyExists(plat::kRootLocalMachine, s_productKey)
                         ? plat::kRootLocalMachine
                         : plat::kRootCurrentUser;
}

int pickBackgroundFrame() {
    static const int kLight[5] = {2, 3, 4, 5, 8};
    static const int kDark[5] = {0, 1, 6, 7, 9};
    // Remainders 0 to 69 pick the light set, and the second draw picks the frame within the set.
    // Draws of 42 and 13 give kLight[3], frame 5; 85 and 13 give kDark[3], frame 7.
    const bool light = plat::crtRand() % 100 < 70;
    return (light ? kLight : kDark)[plat::crtRand() % 5];
}

void resetLauncherGlobals() {
    std::memset(s_commandLine, 0, sizeof s_commandLine);
    s_portalMode = 0;
    s_testMode = 0;
    s_serviceId = 0;
    // Set to the primary key and not to null, so chooseProductKey has a key to test even when no
    // command line is read after a reset.
    s_productKey = kPrimaryKey;
    s_fallbackKey = kFallbackKey;
    s_registryRoot = plat::kRootCurrentUser;
    std::memset(s_installFolder, 0, sizeof s_installFolder);
    s_backgroundFrame = 0;
}
