#include <gtest/gtest.h>

#include <string>

#include "platform/posix/XmlReferences.h"

namespace zandrel::posix {
namespace {

TEST(XmlReferencesTest, AcceptsThePredefinedEntitiesAndReferencesToXmlCharacters) {
  const char* const texts[] = {
      "",
      "<a>no reference</a>",
      "<a b='&lt;&amp;'>&gt;&apos;&quot;</a>",
      "<a>&#9;&#xA;&#13;&#32;&#xD7FF;&#xE000;&#xFFFD;&#x10000;&#x10FFFF;&#1114111;&#0000065;</a>",
      "<a>&#x1f600;&#x1F600;</a>",
      // A '&' is only a character in comments, processing instructions and CDATA sections.
      "<a><!-- & &#0; --><?pi & &#0;?><![CDATA[ & &#0; ]]>&amp;</a>",
      "<a b=\"'&amp;'\" c='\"'>&amp;</a>",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(HasOnlyPredefinedReferences(text));
  }
}

TEST(XmlReferencesTest, RefusesEveryOtherAmpersandWhereverItIsAReference) {
  const char* const references[] = {
      "&#0;",     "&#x0;",    "&#8;",       "&#xB;",      "&#xD800;",      "&#xDFFF;",
      "&#xFFFE;", "&#xFFFF;", "&#x110000;", "&#1114112;", "&#4294967361;", "&#;",
      "&#x;",     "&#X41;",   "&#x4G;",     "&#-1;",      "&#65",          "&lt",
      "&LT;",     "&name;",   "& ",         "&",
  };
  // Where a '&' is a reference: in text, in attribute values (a '>' or "<!--" inside quotes does
  // not end the tag), after markup whose '&' is only a character.
  const char* const places[] = {
      "<a>@</a>",
      "<a b='@'/>",
      "<a b=\"@\"></a>",
      "<a b='>' c='@'/>",
      "<a b='>' c='<!--'>@<d e='-->'/></a>",
      "<a><!-- & -->@</a>",
      "<a><![CDATA[&]]>@</a>",
      "<a><?pi &?><b/>x@</a>",
      "<a>&amp;<b c='&lt;'/>@</a>",
  };
  for (const char* reference : references) {
    for (const char* place : places) {
      std::string text = place;
      text.replace(text.find('@'), 1, reference);
      SCOPED_TRACE(text);
      EXPECT_FALSE(HasOnlyPredefinedReferences(text));
    }
  }
}

}  // namespace
}  // namespace zandrel::posix
