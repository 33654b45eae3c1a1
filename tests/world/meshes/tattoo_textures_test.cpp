#include "world/meshes/tattoo_textures.h"

#include <gtest/gtest.h>

#include <string>

#include "world/meshes/creature_models.h"
#include "world/templates/cat_appearance.h"

namespace {

TEST(TattooTexturesTest, EveryTattooOfTheCatalogueButTheFirstInksOnlyTheBody) {
  const std::vector<std::string> catalogue = world::CatTatooTextures();
  ASSERT_FALSE(catalogue.empty());
  EXPECT_EQ(world::TattooTextures::Find(catalogue.front()), nullptr);  // wears none
  for (size_t i = 1; i < catalogue.size(); ++i) {
    SCOPED_TRACE(catalogue[i]);
    const world::TextureImage* image = world::TattooTextures::Find(catalogue[i]);
    ASSERT_NE(image, nullptr);
    // Laid out as the coats are, so the same texture coordinates find the flank.
    EXPECT_EQ(image->width, world::CreatureModels::kCoatWidth);
    EXPECT_EQ(image->height, world::CreatureModels::kCoatHeight);
    int inked = 0;
    int outsideBody = 0;
    for (int y = 0; y < image->height; ++y) {
      for (int x = 0; x < image->width; ++x) {
        if (image->At(x, y).a <= 0.f) continue;
        ++inked;
        if (y >= image->height / 2) ++outsideBody;
      }
    }
    // Marks, not a fill: enough to be seen, well short of the whole body.
    EXPECT_GT(inked, 40);
    EXPECT_LT(inked, image->width * image->height / 4);
    EXPECT_EQ(outsideBody, 0);
  }
  EXPECT_EQ(world::TattooTextures::Find("Coat_Tiger"), nullptr);
}

}  // namespace
