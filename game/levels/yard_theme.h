// The look of a district: the palette its yards are drawn with (content/themes.json) and the
// component a scene names its theme with. Every content scene that loads takes its theme's
// palette: the ground's colour, the sky (the clear colour), the sunlight, the fog, the
// hemisphere's ambient light and the rim colour of what can be taken. Applying a palette is a
// handful of assignments once per scene load; nothing of it runs per frame.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/scene.h"

namespace junk {

/// The colours of one theme. Distances are metres from the camera.
struct YardPalette {
  Color ground{0.70f, 0.64f, 0.51f, 1};
  Color sky{0.66f, 0.83f, 0.93f, 1};
  Color light{1.f, 0.95f, 0.86f, 1};
  float lightIntensity = 0.85f;
  Color fog{0.78f, 0.88f, 0.94f, 1};
  float fogStart = 34;
  float fogEnd = 62;
  Color ambientSky{0.40f, 0.44f, 0.49f, 1};
  Color ambientGround{0.29f, 0.27f, 0.22f, 1};
  Color rim{1.f, 0.89f, 0.48f, 1};
};

/// Names the theme of the scene it stands in ("new_town", "industrial", "seaside" ...). A scene
/// without one takes the theme named after the scene ("RoadMap"), else the default.
class LevelTheme : public Component {
 public:
  std::string theme;
};

class YardThemes : public EngineSystem {
 public:
  explicit YardThemes(Engine& e);

  /// How far from a tool's head the plates of a junk car glow as within its reach.
  static constexpr float kToolReach = 2.6f;

  /// Reads the themes from the text of a themes file. A file that is not a JSON object with a
  /// "themes" object keeps what was there and returns false; a theme or a field that is
  /// unusable is reported (named with `file`) and left at the built-in value.
  bool Parse(const std::string& text, const std::string& file);
  /// Parse on a file's content; a missing or unreadable file is reported and returns false.
  bool LoadFile(const std::string& path);

  bool Has(const std::string& name) const { return themes_.count(name) != 0; }
  /// The palette of `name`; for an unknown name that of the default theme, and the built-in
  /// palette when the default is missing too.
  const YardPalette& Palette(const std::string& name) const;
  const std::string& defaultTheme() const { return default_; }

  /// The worn path over the yard's ground: which spots (x, z) it joins, as pairs of indices, so
  /// that every spot is reached from the first (the merchant) by the shortest total of ground.
  static std::vector<std::pair<int, int>> WornPathLinks(const std::vector<Vec2>& spots);

  /// The theme a scene names (its first LevelTheme), or empty when it names none.
  static std::string ThemeOf(Scene& scene);
  /// Gives the world the palette of `name`: fog, sky, sun, ambient, rim and highlights, and,
  /// in `scene`, the colour of its ground. An unknown name is reported once and takes the
  /// default.
  void Apply(const std::string& name, Scene* scene);

 private:
  void EnsureLoaded();
  void OnSceneLoaded(Scene& scene);

  std::map<std::string, YardPalette> themes_;
  std::string default_;
  bool loaded_ = false;
  std::map<std::string, bool> reportedUnknown_;
  ScopedConnection sceneConn_;
};

}  // namespace junk
