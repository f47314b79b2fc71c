// What a skin dresses: the character's body parts, one look per category. The player's body
// implements it; the skin presenter and the skins screen's preview call it with the part ids
// that skin records name.
#pragma once
#include <string_view>

namespace junk {

enum class SkinCategory { Head = 0, Torso = 1, Pants = 2 };
inline constexpr int kSkinCategoryCount = 3;

class SkinWearer {
 public:
  virtual ~SkinWearer() = default;
  /// True when `partId` names a look this body can wear in `category`.
  virtual bool HasPart(SkinCategory category, std::string_view partId) const = 0;
  /// Swaps the category's meshes for the look `partId`; an unknown id leaves the body as it is.
  virtual void Wear(SkinCategory category, std::string_view partId) = 0;
};

}  // namespace junk
