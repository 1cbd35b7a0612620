/*
 * Holds the wording of the costume tab and the costume shop as Shift-JIS bytes, written as escapes
 * so that the source file's own encoding does not matter. Some entries are plain text and others
 * are printf formats, whose %d or %s must match the arguments the caller passes. Shift-JIS trail
 * bytes start at 0x40, so no half of a Japanese character can be mistaken for a percent sign.
 */
#pragma once
// The costume windows' own texts (Shift-JIS), kept in one place.

namespace costume_text {
inline constexpr char kTakeOff[] = "\x8aO\x82\xb7";                    // 外す
inline constexpr char kTabTitle[] = "\x88\xdf\x91\x95";                // 衣装
// The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
// letter C would be read as part of \x83. The other split literals here avoid the same thing.
inline constexpr char kMain[] = "\x83\x81\x83" "C\x83\x93";            // メイン
inline constexpr char kAppearance[] = "\x8aO\x8c\xa9";                 // 外見
inline constexpr char kNotWorn[] = "\x96\xa2\x91\x95\x92\x85";         // 未装着
// コスチュームを選択してください
inline constexpr char kChoose[] =
    "\x83R\x83X\x83`\x83\x85\x81[\x83\x80\x82\xf0\x91I\x91\xf0\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2";
// Used directly as a format by the tab, which casts the value to int to match %d.
inline constexpr char kSeries[] = "\x83V\x83\x8a\x81[\x83Y %d";        // シリーズ %d
inline constexpr char kEnhancement[] = "\x8b\xad\x89\xbb %d";          // 強化 %d
inline constexpr char kItemId[] = "\x83" "A\x83" "C\x83" "e\x83\x80 ID %d";  // アイテム ID %d
// コスチュームを装着できませんでした。
inline constexpr char kWearFailed[] =
    "\x83R\x83X\x83`\x83\x85\x81[\x83\x80\x82\xf0\x91\x95\x92\x85\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5"
    "\x82\xb5\x82\xbd\x81" "B";
// コスチュームショップ
inline constexpr char kShopTitle[] = "\x83R\x83X\x83`\x83\x85\x81[\x83\x80\x83V\x83\x87\x83" "b\x83v";
inline constexpr char kStand[] = "\x91\xd2\x8b@";                      // 待機
inline constexpr char kWalk[] = "\x95\xe0\x82\xab";                    // 歩き
inline constexpr char kRun[] = "\x91\x96\x82\xe9";                     // 走る
inline constexpr char kAttack[] = "\x8dU\x8c\x82";                     // 攻撃
// コスチュームを購入しました。
inline constexpr char kBought[] =
    "\x83R\x83X\x83`\x83\x85\x81[\x83\x80\x82\xf0\x8dw\x93\xfc\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81" "B";
// コスチュームの購入に失敗しました。
inline constexpr char kBuyFailed[] =
    "\x83R\x83X\x83`\x83\x85\x81[\x83\x80\x82\xcc\x8dw\x93\xfc\x82\xc9\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81" "B";
inline constexpr char kNotEnoughGem[] = "GEM\x82\xaa\x95s\x91\xab\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81" "B";  // GEMが不足しています。
// 「%s」を 1000 GEM で購入しますか？
inline constexpr char kBuyQuestion[] = "\x81u%s\x81v\x82\xf0 1000 GEM \x82\xc5\x8dw\x93\xfc\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81H";
inline constexpr char kJob[] = "\x90" "E\x8b\xc6:";                     // 職業:
inline constexpr char kPrice[] = "%d GEM";
// 見た目データがありません
inline constexpr char kNoLook[] = "\x8c\xa9\x82\xbd\x96\xda\x83" "f\x81[\x83^\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
inline constexpr char kBalanceWaiting[] = "\x8f\x8a\x8e\x9d GEM: \x8e\xe6\x93\xbe\x92\x86";  // 所持 GEM: 取得中
inline constexpr char kBalance[] = "\x8f\x8a\x8e\x9d GEM: %d";          // 所持 GEM: %d
// 参考表示：購入できません
inline constexpr char kReferenceView[] = "\x8eQ\x8dl\x95\\\x8e\xa6\x81" "F\x8dw\x93\xfc\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1";
inline constexpr char kPending[] = "\x92\xca\x90M\x92\x86...";          // 通信中...
inline constexpr char kGemWaiting[] = "GEM\x8e\xe6\x93\xbe\x92\x86..."; // GEM取得中...
inline constexpr char kBuy[] = "1000 GEM\x82\xc5\x8dw\x93\xfc";         // 1000 GEMで購入
inline constexpr char kGemShort[] = "GEM\x95s\x91\xab";                 // GEM不足
}  // namespace costume_text
