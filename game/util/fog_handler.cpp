/*
 * Applies a scene's fog record to the shared render settings on loads that follow Start's
 * subscription.
 */
#include "game/util/fog_handler.h"

#include "engine/gfx/render_settings.h"

namespace junk {

void FogHandler::Start() {
  sceneLoaded_ = engine().scenes().sceneLoaded.Subscribe([this](Scene& s, LoadSceneMode m) { SetFogSettings(s, m); });
}

void FogHandler::SetFogSettings(Scene& scene, LoadSceneMode) {
  RenderSettings& rs = engine().Get<RenderSettings>();
  rs.fog = false;
  // Build index 1 uses entry 0; index 0 gives -1 and, like an index past the list, leaves fog off.
  int i = scene.buildIndex() - 1;
  if (i < 0 || i >= static_cast<int>(fogSettings.size())) return;
  const FogSettings& f = fogSettings[static_cast<size_t>(i)];
  rs.fog = true;
  rs.fogColor = f.color;
  rs.SetFogMode(f.mode);
  rs.fogStartDistance = f.start;
  rs.fogEndDistance = f.end;
}

}  // namespace junk
