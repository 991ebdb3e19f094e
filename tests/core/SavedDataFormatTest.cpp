// The stored bytes must stay exactly what earlier builds wrote. The expected texts come from the
// openssl command line and Python, independent of our code:
//   key:    printf k7rw2n9tz4bq8hvc | openssl md5 -binary | xxd -p   -> b455dc12e16084c5122b88d723a77184
//   value:  printf 42 | openssl enc -des-ede-ecb -K b455dc12e16084c5122b88d723a77184 -base64 -A
//   name:   python3 -c 'import hashlib; print(hashlib.md5(b"BEST_SCORE").digest()
//                         .decode("utf-8", "replace").encode().hex())'
#include "core/GameData.h"

#include "SavedDataFixture.h"

#include "support/Hex.h"

#include <gtest/gtest.h>

using testkit::TempFolder;

namespace {

// MD5 77bad68c49f4f898358e93a37a19e8e9 and 2e0f63905ca2ec579b9f8046ffecb51f, decoded as UTF-8.
const std::string kSoundName = "w\xEF\xBF\xBD\xD6\x8CI\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                               "5\xEF\xBF\xBD\xEF\xBF\xBD"
                               "\xEF\xBF\xBDz\x19\xEF\xBF\xBD\xEF\xBF\xBD";
const std::string kBestName = ".\x0F"
                              "c\xEF\xBF\xBD\\\xEF\xBF\xBD\xEF\xBF\xBDW\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                              "F\xEF\xBF\xBD\xEF\xBF\xBD\x1F";

} // namespace

TEST_F(SavedDataTest, EntryNamesAreTheDecodedDigests) {
    EXPECT_EQ(Hex(EncryptPlayerPrefs::PrefName("SETTING_SOUND")),
              "77efbfbdd68c49efbfbdefbfbdefbfbd35efbfbdefbfbdefbfbd7a19efbfbdefbfbd");
    EXPECT_EQ(Hex(EncryptPlayerPrefs::PrefName("BEST_SCORE")),
              "2e0f63efbfbd5cefbfbdefbfbd57efbfbdefbfbdefbfbd46efbfbdefbfbd1f");
    EXPECT_EQ(EncryptPlayerPrefs::PrefName("SETTING_SOUND"), kSoundName);
    EXPECT_EQ(EncryptPlayerPrefs::PrefName("BEST_SCORE"), kBestName);
}

TEST_F(SavedDataTest, StoredTextsMatchOpenssl) {
    GameData game(Prefs());
    EXPECT_EQ(OnDisk(GameDataKey::SETTING_SOUND), "heSJFxXml84="); // "1"
    EXPECT_EQ(OnDisk(GameDataKey::BEST_SCORE), "WWomMvIvOC0=");    // "0"
    game.SetValue(GameDataKey::BEST_SCORE, "42");
    EXPECT_EQ(OnDisk(GameDataKey::BEST_SCORE), "LhwnIAJm0Mk=");
    game.SetValue(GameDataKey::BEST_SCORE, "10000000"); // 8 bytes: a second block of padding
    EXPECT_EQ(OnDisk(GameDataKey::BEST_SCORE), "GWCOXeM2Fbh6z/bn6aWn/w==");
    game.SetValue(GameDataKey::BEST_SCORE, "9999999");
    EXPECT_EQ(OnDisk(GameDataKey::BEST_SCORE), "UD7iBlJtbqo=");
}

TEST_F(SavedDataTest, EntriesWrittenByOpensslReadBack) {
    // A prefs.json as another build (or a tester with openssl) would write it: 123 and "0", with
    // the names spelled with JSON escapes.
    TempFolder::Write(dir / "prefs.json", R"({
  ".\u000fc\ufffd\\\ufffd\ufffdW\ufffd\ufffd\ufffdF\ufffd\ufffd\u001f": "URUbs+eLxDY=",
  "w\ufffd\u058cI\ufffd\ufffd\ufffd5\ufffd\ufffd\ufffdz\u0019\ufffd\ufffd": "WWomMvIvOC0="
})");
    ReloadStore();
    EXPECT_EQ(Prefs().GetString("BEST_SCORE"), "123");
    GameData game(Prefs());
    EXPECT_EQ(game.GetValue(GameDataKey::BEST_SCORE), "123");
    EXPECT_EQ(game.GetValue(GameDataKey::SETTING_SOUND), "0");
}

TEST_F(SavedDataTest, TheTextKeyIsASetting) {
    {
        GameData game(Prefs());
        game.SetValue(GameDataKey::BEST_SCORE, "42");
        game.SetValue(GameDataKey::SETTING_SOUND, "0");
    }
    textKey = "otherkey";
    ReloadStore();
    GameData game(Prefs()); // entries under the shipped key do not read under this one
    EXPECT_EQ(game.GetValue(GameDataKey::SETTING_SOUND), "1");
    EXPECT_EQ(game.GetValue(GameDataKey::BEST_SCORE), "0");
    // printf 1 | openssl enc -des-ede-ecb -K $(printf otherkey | openssl md5 -binary | xxd -p) -base64
    EXPECT_EQ(OnDisk(GameDataKey::SETTING_SOUND), "wejnuLyt2oo=");
    EXPECT_EQ(OnDisk(GameDataKey::BEST_SCORE), "06MSeWOYo2E=");
}
