/*
 * Defines the Japanese text set, registered under the culture name "ja". It is the set the
 * program's lookup probe returns for that exact name.
 */
#include "Resources/TextSet.h"

namespace zandrel {

const TextSet& JapaneseTextSet() {
  // A function-local static, built once on the first call; the language makes that first
  // construction thread-safe. It holds the same eleven keys as the neutral set, and HelpUsageCmd
  // keeps its {0} placeholder.
  static const TextSet set(
      u"ja", {
                 {u"ErrorAccessDenied",
                  u"エラー: アクセスが拒否されました。管理者として実行してください。"},
                 {u"ErrorLogNotFound", u"エラー: 指定されたイベントログが見つかりませんでした。"},
                 {u"HelpArgDays", u"[days] 取得する過去の日数を指定します (デフォルト: 30)"},
                 {u"HelpArguments", u"引数:"},
                 {u"HelpOptCsv", u"--csv CSVフォーマットで結果を出力します"},
                 {u"HelpOptHelp", u"-h, --help このヘルプメッセージを表示します"},
                 {u"HelpOptions", u"オプション:"},
                 {u"HelpOptJson", u"--json JSONフォーマットで結果を出力します"},
                 {u"HelpUsage", u"使い方:"},
                 {u"HelpUsageCmd", u"{0}.exe [days] [options]"},
                 {u"PressEnterToExit", u"Enter キーを押すと終了します。"},
             });
  return set;
}

}  // namespace zandrel
