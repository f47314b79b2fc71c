// Scene-side render data: materials and per-renderer overrides, fog falloff, composed
// models and the particle simulation, all without a window.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/gfx/material.h"
#include "engine/gfx/mesh_models.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/render_settings.h"
#include "tests/support/probe.h"

namespace junk {
namespace {

using GfxTest = test::EngineTest;

TEST_F(GfxTest, SharedMaterialChangesEveryRendererButOwnCopyOnlyOne) {
  auto mat = Material::Create("Paint", {1, 0, 0, 1});
  auto* a = engine->CreateObject("a")->AddComponent<MeshRenderer>(MeshKind::Box, mat);
  auto* b = engine->CreateObject("b")->AddComponent<MeshRenderer>(MeshKind::Box, mat);
  // Both renderers point at this one material, so neither has to be told about the change.
  mat->setColor({0, 1, 0, 1});
  EXPECT_EQ(a->EffectiveColor("_Color"), Color(0, 1, 0, 1));
  EXPECT_EQ(b->EffectiveColor("_Color"), Color(0, 1, 0, 1));

  // `material()` gives the renderer a private copy and stores it in `sharedMaterial`. Code that
  // only wants to read should use `sharedMaterial`, since this call separates the renderer from
  // later changes to the shared one.
  a->material().setColor({0, 0, 1, 1});  // a now has its own copy
  EXPECT_EQ(a->EffectiveColor("_Color"), Color(0, 0, 1, 1));
  EXPECT_EQ(b->EffectiveColor("_Color"), Color(0, 1, 0, 1));
  EXPECT_EQ(mat->color(), Color(0, 1, 0, 1));
  EXPECT_NE(a->sharedMaterial, mat);
  a->material().SetFloat("_Glossiness", 0.5f);  // a second call keeps the same copy
  // Read back through `sharedMaterial` to show that it and `material()` refer to the same copy.
  EXPECT_FLOAT_EQ(a->sharedMaterial->GetFloat("_Glossiness"), 0.5f);
}

// A property is looked up in the renderer's overrides first, then in the material, and falls back
// to a default when neither has it.
TEST_F(GfxTest, PropertyOverridesWinOverTheMaterialAndLeaveItUntouched) {
  auto mat = Material::Create("Frag", {0.5f, 0.5f, 0.5f, 1});
  mat->SetColor("_SColor", {1, 1, 0, 1});
  auto* r = engine->CreateObject("frag")->AddComponent<MeshRenderer>(MeshKind::Box, mat);
  r->SetPropertyColor("_EmissionColor", {0.2f, 0, 0, 1});
  r->SetPropertyFloat("_Metallic", 0.7f);

  struct Case {
    const char* prop;
    Color expected;
  } cases[] = {
      {"_Color", {0.5f, 0.5f, 0.5f, 1}},      // from the material
      {"_SColor", {1, 1, 0, 1}},              // from the material
      {"_EmissionColor", {0.2f, 0, 0, 1}},    // overridden
  };
  for (const Case& c : cases) EXPECT_EQ(r->EffectiveColor(c.prop), c.expected) << c.prop;
  EXPECT_FLOAT_EQ(r->EffectiveFloat("_Metallic"), 0.7f);
  // Setting an override does not write to the material, so other renderers that share it are
  // unaffected.
  EXPECT_FALSE(mat->HasProperty("_EmissionColor"));
  EXPECT_EQ(mat->GetColor("_EmissionColor"), Color(0, 0, 0, 1));  // unset emission is black

  r->ClearPropertyOverrides();
  // With the override gone, the lookup reaches the default for unset emission, as the material has
  // no such property either.
  EXPECT_EQ(r->EffectiveColor("_EmissionColor"), Color(0, 0, 0, 1));
}

TEST_F(GfxTest, RendererWithoutMaterialDrawsWhiteAndOpaque) {
  auto* r = engine->CreateObject("plain")->AddComponent<MeshRenderer>();
  EXPECT_EQ(r->EffectiveColor("_Color"), Color::White());
  EXPECT_FALSE(r->transparent());
  // Assigned straight to the field after the component was added. The renderer picks it up on the
  // next query, without a separate call to refresh it.
  r->sharedMaterial = Material::Create("Ghost", {1, 1, 1, 0.5f}, RenderMode::Transparent);
  EXPECT_TRUE(r->transparent());
}

TEST_F(GfxTest, CopiedTemplateKeepsRendererSettingsAndSharesTheMaterial) {
  auto mat = Material::Create("Rust", {0.6f, 0.3f, 0.1f, 1});
  GameObject* tpl = engine->CreateObject("tpl");
  auto* r = tpl->AddComponent<MeshRenderer>(MeshKind::Cylinder, mat);
  r->castShadows = false;
  r->SetPropertyColor("_Color", {1, 0, 0, 1});
  // The overrides are copied along with the plain fields, while the material is shared by pointer
  // and not duplicated.
  GameObject* copy = engine->Instantiate(*tpl);
  auto* cr = copy->GetComponent<MeshRenderer>();
  ASSERT_NE(cr, nullptr);
  EXPECT_EQ(cr->mesh, MeshKind::Cylinder);
  EXPECT_FALSE(cr->castShadows);
  EXPECT_EQ(cr->sharedMaterial, mat);
  EXPECT_EQ(cr->EffectiveColor("_Color"), Color(1, 0, 0, 1));
}

TEST(MeshKindNames, ParseKnownNamesAndRejectOthers) {
  MeshKind k;
  EXPECT_TRUE(ParseMeshKind("Sphere", k));
  EXPECT_EQ(k, MeshKind::Sphere);
  // "cube" is an accepted second name for the box.
  EXPECT_TRUE(ParseMeshKind("cube", k));
  EXPECT_EQ(k, MeshKind::Box);
  EXPECT_FALSE(ParseMeshKind("teapot", k));
  // Goes through every value below `Count`, so a new kind without a name that parses back to
  // itself fails here.
  for (int i = 0; i < static_cast<int>(MeshKind::Count); ++i) {
    ASSERT_TRUE(ParseMeshKind(MeshKindName(static_cast<MeshKind>(i)), k));
    EXPECT_EQ(static_cast<int>(k), i);
  }
}

TEST(MeshModelsRegistry, BuiltInsExistAndRegisteringReplacesByName) {
  for (const char* name : {"Car", "Truck", "Character"}) {
    const MeshModel* m = MeshModels::Find(name);
    ASSERT_NE(m, nullptr) << name;
    EXPECT_FALSE(m->parts.empty()) << name;
  }
  EXPECT_EQ(MeshModels::Find("NoSuchModel"), nullptr);
  MeshModels::Register({"TestCrate", {ModelPart{}}});
  // The second registration must replace the first: two parts are expected, not one from the old
  // entry or three from both.
  MeshModels::Register({"TestCrate", {ModelPart{}, ModelPart{}}});
  ASSERT_NE(MeshModels::Find("TestCrate"), nullptr);
  EXPECT_EQ(MeshModels::Find("TestCrate")->parts.size(), 2u);
}

TEST(ModelPartPose, TranslatesRotatesThenScales) {
  ModelPart p;
  p.position = {1, 2, 3};
  p.eulerAngles = {0, 90, 0};
  p.scale = {2, 1, 1};
  // The fourth component is 1 so that the translation applies. Step by step, (1, 0, 0) is scaled
  // to (2, 0, 0), turned to (0, 0, -2) and moved to (1, 2, 1). Scaling after the rotation would
  // leave the length at 1 and give z = 2.
  Vec3 x = Vec3(p.LocalMatrix() * Vec4(1, 0, 0, 1));
  // Local +X scaled to 2, then yawed 90 degrees onto -Z, then moved.
  EXPECT_NEAR(x.x, 1, 1e-5f);
  EXPECT_NEAR(x.y, 2, 1e-5f);
  EXPECT_NEAR(x.z, 1, 1e-5f);
}

TEST_F(GfxTest, FogFactorFollowsEachMode) {
  auto& rs = engine->Get<RenderSettings>();
  // A factor of 1 means no fog at all and 0 means fully fogged.
  EXPECT_FLOAT_EQ(rs.FogFactor(500), 1);  // fog off
  rs.fog = true;
  rs.fogStartDistance = 10;
  rs.fogEndDistance = 30;
  rs.fogDensity = 0.1f;
  // Mode 1 is linear between start and end: at 20 it gives (30 - 20) / (30 - 10) = 0.5, held at 1
  // before the start and at 0 past the end. Mode 2 is exp(-density * distance), and mode 3 squares
  // that product. At distance 10 the product is 1 and the two agree, so only the row at 20,
  // exp(-4), tells them apart.
  struct Case {
    int mode;
    float distance, expected;
  } cases[] = {
      {1, 5, 1}, {1, 20, 0.5f}, {1, 40, 0},
      {2, 10, std::exp(-1.f)},
      {3, 10, std::exp(-1.f)}, {3, 20, std::exp(-4.f)},
  };
  for (const Case& c : cases) {
    rs.SetFogMode(c.mode);
    EXPECT_NEAR(rs.FogFactor(c.distance), c.expected, 1e-5f) << "mode " << c.mode << " at " << c.distance;
  }
  rs.SetFogMode(7);  // unknown numbers keep the mode
  // Still mode 3 from the last row of the table.
  EXPECT_EQ(rs.fogMode, FogMode::ExponentialSquared);
}

TEST_F(GfxTest, BurstPlaysForItsLifetimeThenStops) {
  GameObject* go = engine->CreateObject("dust");
  go->transform().setPosition({0, 5, 0});
  auto* ps = go->AddComponent<ParticleSystem>();
  // Keeps the system from starting on its own, so `Play` below is the only start.
  ps->playOnAwake = false;
  ps->burstCount = 30;
  ps->duration = 0.5f;
  ps->startLifetime = 1;
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 30);
  EXPECT_TRUE(ps->isPlaying());
  Frames(40);  // 0.67 s: emission over, particles alive
  EXPECT_FALSE(ps->isEmitting());
  // Playing covers the time until the last particle has died, not just the time of emission.
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 30);
  // 70 frames in total make 1.17 s, past the lifetime of 1 s.
  Frames(30);  // past 1 s: all dead
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(GfxTest, GravityPullsParticlesDownAndColourFades) {
  auto* ps = engine->CreateObject("sparks")->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  // Without start speed or spawn radius, whatever the particle does comes from gravity alone.
  ps->startSpeed = 0;
  ps->shapeRadius = 0;
  ps->gravityModifier = 1;
  ps->startLifetime = 2;
  ps->startColor = {1, 1, 1, 1};
  ps->endColor = {1, 1, 1, 0};
  ps->Emit(1);
  ps->Simulate(1.f);
  ASSERT_EQ(ps->particleCount(), 1);
  const Particle& p = ps->particles()[0];
  EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
  // Free fall over 1 s gives about -4.9. The loose bound leaves room for the way the simulation
  // splits up its steps.
  EXPECT_LT(p.position.y, -4.f);
  // At an age of 1 s out of 2 s the alpha is halfway from 1 to 0.
  EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
}

TEST_F(GfxTest, LoopingRateEmitsSteadilyAndRespectsTheCap) {
  auto* ps = engine->CreateObject("smoke")->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->looping = true;
  ps->burstCount = 0;
  ps->rateOverTime = 100;
  ps->startLifetime = 10;
  ps->maxParticles = 150;
  ps->Play();
  for (int i = 0; i < 60; ++i) ps->Simulate(1.f / 60.f);
  // One second at 100 per second. The tolerance of one allows for rounding in the sum of 60 small
  // steps.
  EXPECT_NEAR(ps->particleCount(), 100, 1);
  EXPECT_TRUE(ps->isEmitting());
  for (int i = 0; i < 120; ++i) ps->Simulate(1.f / 60.f);
  // Two more seconds would bring the total to 300. With a lifetime of 10 s nothing has died yet,
  // so only the cap holds the count at 150.
  EXPECT_EQ(ps->particleCount(), 150);
  // Passing true also removes the live particles. Otherwise they would keep the system playing
  // until they died.
  ps->Stop(true);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(GfxTest, ConeEmitsAlongTheTransformUp) {
  GameObject* go = engine->CreateObject("fountain");
  go->transform().setEulerAngles({90, 0, 0});  // up turned to +Z
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->shape = ParticleSystem::Shape::Cone;
  ps->coneAngle = 10;
  ps->Emit(50);
  // Within 10 degrees of the axis the component along it is at least cos(10°), or 0.985 of the
  // speed, so 0.9 leaves a margin.
  for (const Particle& p : ps->particles()) EXPECT_GT(p.velocity.z, 0.9f * ps->startSpeed);
}

// There is no call to `Play` here: the system starts by itself. Emission and the last lifetime
// take 0.1 + 0.2 = 0.3 s, well within the 30 frames, or 0.5 s.
TEST_F(GfxTest, StopActionDestroyRemovesTheObjectWhenDone) {
  GameObject* go = engine->CreateObject("puff");
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->startLifetime = 0.2f;
  ps->duration = 0.1f;
  ps->stopAction = ParticleSystem::StopAction::Destroy;
  Ref<GameObject> ref(go);
  Frames(30);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace junk
