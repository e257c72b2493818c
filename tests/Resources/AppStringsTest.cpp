/*
 * Checks that every AppStrings getter returns the English or the Japanese text of one table, and
 * that TextLookup walks a culture's parent chain with the neutral set last. The language comes
 * from the user-interface language, or from the current culture only when that language cannot be
 * read. Each case builds a FakeLocaleApi and a LocaleServices over it, then calls every getter in
 * the shared table.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Resources/AppStrings.h"
#include "Resources/TextLookup.h"
#include "fakes/FakeLocaleApi.h"

namespace zandrel {
namespace {

using Getter = std::u16string (*)(const LocaleServices&);

// One getter with the exact text it must give under an English and under a Japanese user
// interface.
struct Entry {
  Getter getter;
  std::u16string english;
  std::u16string japanese;
};

const std::vector<Entry>& Entries() {
  // Built once on the first call and kept for the whole run; the HelpUsageCmd texts expect the {0}
  // placeholder left unformatted in both sets.
  static const std::vector<Entry> entries = {
      {&AppStrings::HelpUsage, u"Usage:", u"使い方:"},
      {&AppStrings::HelpUsageCmd, u"{0}.exe [days] [options]", u"{0}.exe [days] [options]"},
      {&AppStrings::HelpArguments, u"Arguments:", u"引数:"},
      {&AppStrings::HelpArgDays, u"[days] Number of past days to retrieve (default: 30)",
       u"[days] 取得する過去の日数を指定します (デフォルト: 30)"},
      {&AppStrings::HelpOptions, u"Options:", u"オプション:"},
      {&AppStrings::HelpOptCsv, u"--csv Output results in CSV format",
       u"--csv CSVフォーマットで結果を出力します"},
      {&AppStrings::HelpOptJson, u"--json Output results in JSON format",
       u"--json JSONフォーマットで結果を出力します"},
      {&AppStrings::HelpOptHelp, u"-h, --help Show this help message",
       u"-h, --help このヘルプメッセージを表示します"},
      {&AppStrings::ErrorAccessDenied, u"Error: Access denied. Please run as Administrator.",
       u"エラー: アクセスが拒否されました。管理者として実行してください。"},
      {&AppStrings::ErrorLogNotFound, u"Error: The specified event log was not found.",
       u"エラー: 指定されたイベントログが見つかりませんでした。"},
      {&AppStrings::PressEnterToExit, u"Press Enter to exit.", u"Enter キーを押すと終了します。"},
  };
  return entries;
}

// A culture with only its name set, used as the fake's current culture.
CultureData Named(std::u16string name) {
  CultureData data;
  data.name = std::move(name);
  return data;
}

TEST(AppStringsTest, TheUserInterfaceCultureAloneChoosesTheSet) {
  struct Case {
    std::optional<std::u16string> ui;  // nothing: the preferred languages cannot be read
    std::optional<std::u16string> current;
    bool japanese;
  };
  // A present ui value decides even when empty, so "" gives English despite a Japanese current
  // culture; only an absent one lets the current culture decide, so {nullopt, "ja-JP"} is Japanese
  // and {nullopt, nullopt} English. A current culture of "ja" does not outweigh a ui of
  // zh-Hans-CN.
  const Case cases[] = {
      {u"ja-JP", u"en-US", true},      {u"ja", std::nullopt, true},
      {u"en-US", u"ja-JP", false},     {u"en", u"ja-JP", false},
      {u"de-DE", u"ja-JP", false},     {u"zh-Hans-CN", u"ja", false},
      {u"", u"ja-JP", false},          {std::nullopt, u"ja-JP", true},
      {std::nullopt, u"en-GB", false}, {std::nullopt, std::nullopt, false},
  };
  for (const Case& c : cases) {
    FakeLocaleApi api;
    // Leaving the culture unset models a current culture that cannot be read.
    if (c.current) api.culture = Named(*c.current);
    api.uiLanguage = c.ui;
    const LocaleServices locale(api);
    for (const Entry& e : Entries()) {
      EXPECT_EQ(e.getter(locale), c.japanese ? e.japanese : e.english);
    }
  }
}

TEST(AppStringsTest, LooksAlongTheChainWithTheNeutralSetLast) {
  std::vector<std::u16string> probes;
  const TextSet german(u"de", {{u"HelpUsage", u"Verwendung:"}});
  // The resolver records each culture it is asked for, so the probe list shows what was cached;
  // the empty culture name stands for the neutral set.
  TextLookup lookup([&](std::u16string_view culture) -> const TextSet* {
    probes.emplace_back(culture);
    if (culture.empty()) return &NeutralTextSet();
    if (culture == u"de") return &german;
    return nullptr;
  });
  // de-AT has no set of its own, so the lookup falls to its parent de.
  EXPECT_EQ(lookup.GetString(u"HelpUsage", u"de-AT"), u"Verwendung:");
  // A key the German set lacks comes from the neutral set.
  EXPECT_EQ(lookup.GetString(u"HelpOptions", u"de-AT"), u"Options:");
  EXPECT_EQ(lookup.GetString(u"HelpOptions", u"en-US"), u"Options:");
  // Keys are matched exactly.
  EXPECT_EQ(lookup.GetString(u"helpusage", u"de-AT"), std::nullopt);
  // The empty culture's set was already probed through de-AT's chain, so this adds no probe; the
  // neutral set lacks the key, giving nullopt rather than an empty string.
  EXPECT_EQ(lookup.GetString(u"NoSuchKey", u""), std::nullopt);
  // Each set is probed once and remembered under every culture that led to it.
  EXPECT_EQ(probes, (std::vector<std::u16string>{u"de-AT", u"de", u"", u"en-US", u"en"}));
}

}  // namespace
}  // namespace zandrel
