/*
 * Checks that ProgramIdentity::FromMetadata takes each value from the metadata and falls back to a
 * default for each missing value on its own.
 */
#include "ProgramIdentity.h"

#include <gtest/gtest.h>

namespace zandrel {
namespace {

TEST(ProgramIdentityTest, TakesMetadataAndFallsBackPerValue) {
  VersionMetadata full{u"Zandrel", std::array<uint16_t, 4>{26, 6, 13, 0}, u"Ostrelle"};
  ProgramIdentity id = ProgramIdentity::FromMetadata(full);
  EXPECT_EQ(id.Name, u"Zandrel");
  EXPECT_EQ(id.Version, u"26.6.13.0");
  EXPECT_EQ(id.Company, u"Ostrelle");

  // Only the company is missing here, so only the company falls back; 65535 shows that the full
  // uint16_t range prints in decimal.
  VersionMetadata other{u"Other", std::array<uint16_t, 4>{0, 65535, 7, 1}, std::nullopt};
  id = ProgramIdentity::FromMetadata(other);
  EXPECT_EQ(id.Name, u"Other");
  EXPECT_EQ(id.Version, u"0.65535.7.1");
  EXPECT_EQ(id.Company, u"Ostrelle");

  // With empty metadata, every value takes its default, including version 1.0.0.0.
  id = ProgramIdentity::FromMetadata({});
  EXPECT_EQ(id.Name, u"Zandrel");
  EXPECT_EQ(id.Version, u"1.0.0.0");
  EXPECT_EQ(id.Company, u"Ostrelle");
}

}  // namespace
}  // namespace zandrel
