// The skin catalogue and what the character wears: the price ladder, the bad records left out
// (each with one message), a damaged file falling back to the built-in catalogue, the shipped
// catalogue matching the body's part ids, and the selection saved on pause and restored (or
// replaced by the default when its skin is gone), put on the body through its SkinWearer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "engine/store/prefs.h"
#include "game/core/save_book.h"
#include "game/skins/skin_presenter.h"
#include "game/skins/skins_avatar.h"

namespace junk {
namespace {

namespace fs = std::filesystem;

/// A body that knows a fixed set of looks and records what it was made to wear.
class FakeWearer : public Component, public SkinWearer {
 public:
  std::set<std::string> parts;
  std::vector<std::pair<SkinCategory, std::string>> worn;
  // The category is ignored, so a part listed for the fake fits any slot. Tests that care about
  // the slot have to look at what was worn.
  bool HasPart(SkinCategory, std::string_view id) const override { return parts.count(std::string(id)) > 0; }
  void Wear(SkinCategory c, std::string_view id) override { worn.emplace_back(c, std::string(id)); }
  // Walks the record from its newest entry, so the last look put on for the category wins. A
  // category that was never dressed gives an empty text.
  std::string Wearing(SkinCategory c) const {
    for (auto it = worn.rbegin(); it != worn.rend(); ++it)
      if (it->first == c) return it->second;
    return "";
  }
};

// Two heads, two torsos, one pants: small enough to read every case off.
const char* kSmall = R"({"groups": [
  {"category": "Head", "default": "h0", "prices": [100, 200, 400], "skins": [
    {"id": "h0", "part": "head.default", "name": {"zh": "甲", "en": "A"}},
    {"id": "h1", "part": "head.cap", "name": {"zh": "乙", "en": "B"}}]},
  {"category": "Torso", "default": "t0", "prices": [50], "skins": [
    {"id": "t0", "part": "torso.default", "name": {"zh": "甲", "en": "A"}},
    {"id": "t1", "part": "torso.vest", "name": {"zh": "乙", "en": "B"}}]},
  {"category": "Pants", "default": "p0", "prices": [50], "skins": [
    {"id": "p0", "part": "pants.default", "name": {"zh": "甲", "en": "A"}}]}]})";

// Holds its own engine so that a test can end it and start another on the same store. That is how
// the tests tell what was saved from what was merely in memory.
class SkinCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep runs side by side out of each other's store. The folder is
    // emptied first, as an aborted run with the same name may have left unlocks behind.
    dir = testing::TempDir() + "junk_skins_" + std::to_string(getpid()) + "_" +
          testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    Restart();
  }
  void TearDown() override {
    // The engine goes before the folder, because its settings store lives in there.
    engine.reset();
    fs::remove_all(dir);
  }
  /// A new engine on the same store, with the small catalogue.
  void Restart(const char* catalogue = kSmall) {
    // The old engine must be gone before the new one is built. The assignment below alone would
    // construct the new engine while the old one still existed. Every avatar, skin, object or body
    // pointer taken earlier is dead after this line.
    engine.reset();
    engine = std::make_unique<Engine>();
    // The store is opened before the avatar is fetched and the catalogue parsed, since parsing
    // reads and writes unlock flags there. A failed ASSERT leaves only this function, not the
    // calling test.
    ASSERT_TRUE(engine->Get<Prefs>().Open(dir + "/settings.db"));
    avatar = &engine->Get<SkinsAvatar>();
    // Messages pile up over calls, so a test that counts them clears the list first.
    avatar->ParseCatalogue(catalogue, [this](const std::string& m) { messages.push_back(m); });
  }
  /// A player with a body that has every part of the small catalogue (and a presenter).
  FakeWearer* Player() {
    GameObject* p = engine->CreateObject("Player");
    p->setTag("Player");
    // The wearer sits on a child of the player, not on the player itself, so the presenter has to
    // look below its own object.
    GameObject* body = engine->CreateObject("Body", &p->transform());
    auto* w = body->AddComponent<FakeWearer>();
    w->parts = {"head.default", "head.cap", "torso.default", "torso.vest", "pants.default"};
    p->AddComponent<SkinPresenter>();
    // The body and its parts are in place before this frame, which gives the presenter its chance
    // to find the wearer and dress it. The returned pointer belongs to the engine and must be
    // fetched anew after a Restart.
    engine->StepFrames(1, 1.f / 60.f);
    return w;
  }
  // Returns the ids in the group's own order, so comparing the list checks order as well as
  // content.
  std::vector<std::string> Ids(SkinCategory c) {
    std::vector<std::string> out;
    for (SkinData* s : avatar->dataBase().group(c).skinDatas) out.push_back(s->ID);
    return out;
  }

  std::string dir;
  std::unique_ptr<Engine> engine;
  // Owned by the engine and set again by each Restart.
  SkinsAvatar* avatar = nullptr;
  std::vector<std::string> messages;
};

// The price is the rung at the number of unlocked skins, held to the last rung. With rungs 100,
// 200, 400, one unlocked skin gives 200, and five would ask for a sixth rung, so the third is
// used: 400.
TEST_F(SkinCatalogueTest, ThePriceIsTheRungOfTheUnlockedCountAndTheLastRungRepeats) {
  SkinsGroup g;
  g.prices = {100, 200, 400};
  // The group keeps bare pointers, so this vector owns the skins and has to outlive their use in
  // the loop below.
  std::vector<std::unique_ptr<SkinData>> skins;
  for (int i = 0; i < 6; ++i) {
    skins.push_back(std::make_unique<SkinData>());
    g.skinDatas.push_back(skins.back().get());
  }
  // The last row has everything unlocked: the price stays at 400 although nothing is left to buy,
  // so a caller must ask HaveLockedSkin rather than look at the price.
  const struct {
    int unlocked;
    int price;
  } cases[] = {{0, 100}, {1, 200}, {2, 400}, {5, 400}, {6, 400}};
  for (const auto& c : cases) {
    for (int i = 0; i < 6; ++i) skins[static_cast<size_t>(i)]->IsUnlocked = i < c.unlocked;
    g.UpdatePrice();
    EXPECT_EQ(g.Price, c.price) << c.unlocked << " unlocked";
    EXPECT_EQ(g.HaveLockedSkin(), c.unlocked < 6);
    EXPECT_EQ(static_cast<int>(g.GetLockedSkinsIndexes().size()), 6 - c.unlocked);
  }
}

TEST_F(SkinCatalogueTest, TheDefaultsAreUnlockedFromTheStartAndStoredAtOnce) {
  for (SkinsGroup& g : avatar->dataBase().groups()) {
    ASSERT_NE(g.defaultSkin, nullptr);
    EXPECT_TRUE(g.defaultSkin->IsUnlocked);
    // The flag is already in the store although nothing has called Save, so unlocking a default
    // does not wait for the pause.
    EXPECT_EQ(keys::SkinData.Of(g.defaultSkin->ID).Get(), 1);
    EXPECT_EQ(g.GetUnlockedSkinsCount(), 1);
  }
  EXPECT_EQ(avatar->dataBase().group(SkinCategory::Head).Price, 200);  // one of the head group is unlocked
  avatar->dataBase().GetDataByID("h1")->Unlock();
  // No Save comes before the restart, which shows that Unlock writes its own flag. The selection
  // behaves differently: it is written only on Save.
  Restart();
  EXPECT_TRUE(avatar->dataBase().GetDataByID("h1")->IsUnlocked);
  EXPECT_FALSE(avatar->dataBase().GetDataByID("t1")->IsUnlocked);
}

TEST_F(SkinCatalogueTest, BadRecordsAreReportedOnceAndLeftOut) {
  // A record lacking an id, a part or a name text is dropped. A bad colour costs only a message
  // and the skin stays, and for a repeated id the first record wins.
  const struct {
    const char* name;
    const char* headSkins;  // the head group's "skins" list
    std::vector<std::string> kept;
    const char* message;  // a part of the one message
  } cases[] = {
      {"no id", R"([{"part": "head.cap", "name": {"zh": "乙", "en": "B"}}])", {}, "no \"id\""},
      {"no part", R"([{"id": "h1", "name": {"zh": "乙", "en": "B"}}])", {}, "no \"part\""},
      {"no English name", R"([{"id": "h1", "part": "head.cap", "name": {"zh": "乙"}}])", {}, "\"name\""},
      {"not a record", R"([7, {"id": "h1", "part": "head.cap", "name": {"zh": "乙", "en": "B"}}])", {"h1"},
       "not a skin record"},
      {"a taken id", R"([{"id": "h1", "part": "head.cap", "name": {"zh": "乙", "en": "B"}},
                         {"id": "h1", "part": "head.beanie", "name": {"zh": "丙", "en": "C"}}])",
       {"h1"}, "taken"},
      {"a bad colour", R"([{"id": "h1", "part": "head.cap", "color": "red", "name": {"zh": "乙", "en": "B"}}])",
       {"h1"}, "\"color\""},
  };
  for (const auto& c : cases) {
    messages.clear();
    // Only the head group varies; the torso and pants groups stay valid, so a message can come
    // only from the head records or from the group they leave empty.
    const std::string text = std::string(R"({"groups": [{"category": "Head", "default": "h1", "prices": [10], "skins": )") +
                             c.headSkins + R"(}, {"category": "Torso", "default": "t0", "prices": [5], "skins": [
        {"id": "t0", "part": "torso.default", "name": {"zh": "甲", "en": "A"}}]},
        {"category": "Pants", "default": "p0", "prices": [5], "skins": [
        {"id": "p0", "part": "pants.default", "name": {"zh": "甲", "en": "A"}}]}]})";
    // Parsing again on the same avatar replaces the catalogue of the previous row, and "h1" does
    // not count as taken because of it.
    avatar->ParseCatalogue(text, [this](const std::string& m) { messages.push_back(m); });
    EXPECT_EQ(Ids(SkinCategory::Head), c.kept) << c.name;
    EXPECT_EQ(Ids(SkinCategory::Torso), std::vector<std::string>{"t0"}) << c.name;
    // One line for the record; an emptied group says so once more.
    ASSERT_FALSE(messages.empty()) << c.name;
    // The record's message has to come before the one about the emptied group, as only the first
    // is searched.
    EXPECT_NE(messages.front().find(c.message), std::string::npos) << c.name << ": " << messages.front();
    // An empty list of kept skins means two messages, one for the record and one for its group.
    // Otherwise there is exactly one.
    EXPECT_EQ(messages.size(), c.kept.empty() ? 2u : 1u) << c.name;
  }
}

TEST_F(SkinCatalogueTest, AFileThatIsNoCatalogueGetsOneMessageAndTheBuiltInSkins) {
  // These fail at different depths: JSON that is cut off, an array instead of an object, an object
  // without "groups", and a text with nothing in it.
  const char* cases[] = {"{\"groups\": [", "[1, 2]", "{\"skins\": []}", ""};
  for (const char* text : cases) {
    messages.clear();
    avatar->ParseCatalogue(text, [this](const std::string& m) { messages.push_back(m); });
    EXPECT_EQ(messages.size(), 1u) << text;
    // The count and the default id together show that the built-in catalogue took over from the
    // small one, which has five skins.
    EXPECT_EQ(avatar->dataBase().Lenght(), 22) << text;
    EXPECT_EQ(avatar->dataBase().group(SkinCategory::Head).defaultSkin->ID, "head_default") << text;
  }
  messages.clear();
  // A path that does not exist ends in the same built-in catalogue. Only the number of skins is
  // checked here, not the messages.
  avatar->LoadCatalogue(dir + "/missing.json");
  EXPECT_EQ(avatar->dataBase().Lenght(), 22);
}

TEST_F(SkinCatalogueTest, TheShippedCatalogueReadsCleanlyAndNamesTheBodysParts) {
  SkinCatalogue shipped;
  std::vector<std::string> lines;
  ASSERT_TRUE(shipped.LoadFile(std::string(JUNK_CONTENT_DIR) + "/skins.json",
                               [&](const std::string& m) { lines.push_back(m); }));
  // The message after << is built only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(lines.empty()) << lines.front();
  // Written out by hand: 8 heads, 7 torsos and 7 pants. A part added to or taken from the shipped
  // catalogue has to be changed here too.
  const std::set<std::string> parts = {
      "head.default", "head.cap", "head.hard_hat", "head.beanie", "head.long_hair", "head.cowboy_hat",
      "head.headphones", "head.mohawk", "torso.default", "torso.vest", "torso.overalls", "torso.hoodie",
      "torso.tank_top", "torso.jacket", "torso.plaid", "pants.default", "pants.shorts", "pants.work",
      "pants.joggers", "pants.overall_legs", "pants.camo", "pants.rolled"};
  std::set<std::string> named;
  for (SkinsGroup& g : shipped.groups()) {
    ASSERT_NE(g.defaultSkin, nullptr);
    EXPECT_NE(g.defaultSkin->partId.find(".default"), std::string::npos);
    for (SkinData* s : g.skinDatas) {
      // rfind with position 0 can match only at the start, so a result of 0 means that the part id
      // begins with its category's prefix.
      EXPECT_EQ(s->partId.rfind(std::string(SkinCategoryName(g.skinCategory)) == "Head"    ? "head."
                                : std::string(SkinCategoryName(g.skinCategory)) == "Torso" ? "torso."
                                                                                          : "pants.",
                                0),
                0u)
          << s->ID;
      named.insert(s->partId);
    }
  }
  // Comparing sets catches a part that no skin names and a name outside the list, but not two
  // skins sharing one part.
  EXPECT_EQ(named, parts);
}

// Parsing accepts parts the body lacks, because no body is known at that point; DropUnwearable
// does the filtering later. Of the three head skins, only the cap survives.
TEST_F(SkinCatalogueTest, SkinsTheBodyCannotWearAreLeftOutOnceAWearerIsThere) {
  Restart(R"({"groups": [
    {"category": "Head", "default": "h0", "prices": [10], "skins": [
      {"id": "h0", "part": "head.halo", "name": {"zh": "甲", "en": "A"}},
      {"id": "h1", "part": "head.cap", "name": {"zh": "乙", "en": "B"}},
      {"id": "h2", "part": "head.crown", "name": {"zh": "丙", "en": "C"}}]},
    {"category": "Torso", "default": "t0", "prices": [5], "skins": [
      {"id": "t0", "part": "torso.default", "name": {"zh": "甲", "en": "A"}}]},
    {"category": "Pants", "default": "p0", "prices": [5], "skins": [
      {"id": "p0", "part": "pants.default", "name": {"zh": "甲", "en": "A"}}]}]})");
  messages.clear();
  FakeWearer fake;
  fake.parts = {"head.cap", "torso.default", "pants.default"};
  avatar->DropUnwearable(fake, [this](const std::string& m) { messages.push_back(m); });
  EXPECT_EQ(Ids(SkinCategory::Head), std::vector<std::string>{"h1"});
  // One message for the halo and one for the crown. The halo comes first, in catalogue order.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("head.halo"), std::string::npos);
  // The default went: the first skin left is the default, and unlocked.
  SkinData* d = avatar->dataBase().group(SkinCategory::Head).defaultSkin;
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->ID, "h1");
  // "h1" was never bought. It is unlocked because it took over as the default, and a group's
  // default has to be wearable.
  EXPECT_TRUE(d->IsUnlocked);
  // The dropped skin is gone from the lookup by id as well as from its group, so a stored id can
  // no longer reach it.
  EXPECT_EQ(avatar->dataBase().GetDataByID("h2"), nullptr);
  messages.clear();
  // A second pass over the same body finds nothing left to drop and so stays quiet.
  avatar->DropUnwearable(fake, [this](const std::string& m) { messages.push_back(m); });
  EXPECT_TRUE(messages.empty());
}

// Follows a choice from the avatar to the body, into the store on Save, and back onto a new body
// after the restart.
TEST_F(SkinCatalogueTest, TheSelectionIsStoredOnSaveAndWornAgainAfterARestart) {
  FakeWearer* body = Player();
  EXPECT_EQ(body->Wearing(SkinCategory::Head), "head.default");
  EXPECT_EQ(body->Wearing(SkinCategory::Torso), "torso.default");
  EXPECT_EQ(body->Wearing(SkinCategory::Pants), "pants.default");

  SkinData* cap = avatar->dataBase().GetDataByID("h1");
  cap->Unlock();
  avatar->SetData(SkinCategory::Head, cap);
  // No frame is stepped after SetData, so the change must reach the body within the call.
  EXPECT_EQ(body->Wearing(SkinCategory::Head), "head.cap");
  EXPECT_FALSE(keys::SkinAvatarHead.Has()) << "the selection waits for the pause or the quit";
  engine->Get<SaveBook>().Save();
  EXPECT_EQ(keys::SkinAvatarHead.Get(), "h1");
  // Save writes the torso as well, although it was never chosen: a default being worn is stored
  // like any other selection.
  EXPECT_EQ(keys::SkinAvatarTorso.Get(), "t0");

  Restart();
  // The old body died with its engine, so the pointer is replaced before it is used again.
  body = Player();
  EXPECT_EQ(avatar->SkinDataHead()->ID, "h1");
  EXPECT_EQ(body->Wearing(SkinCategory::Head), "head.cap");
  EXPECT_EQ(body->Wearing(SkinCategory::Torso), "torso.default");
}

TEST_F(SkinCatalogueTest, AStoredSkinThatIsGoneGivesTheDefault) {
  keys::SkinAvatarHead.Set("h9");     // not in the catalogue
  // The id exists, but in another group. Finding it in the catalogue is not enough; it has to
  // belong to the slot it is stored for.
  keys::SkinAvatarTorso.Set("h1");    // a head skin where the torso's should be
  keys::SkinAvatarPants.Set("p0");
  FakeWearer* body = Player();
  EXPECT_EQ(avatar->SkinDataHead()->ID, "h0");
  EXPECT_EQ(avatar->SkinDataTorso()->ID, "t0");
  EXPECT_EQ(avatar->SkinDataPants()->ID, "p0");
  EXPECT_EQ(body->Wearing(SkinCategory::Head), "head.default");
  engine->Get<SaveBook>().Save();
  // Saving writes the default over the unknown "h9", so the stale id does not come back on the
  // next start.
  EXPECT_EQ(keys::SkinAvatarHead.Get(), "h0");
}

// The player here has no child with a wearer, so the presenter finds none even after a frame has
// run.
TEST_F(SkinCatalogueTest, APlayerWithoutABodyToDressWearsNothingAndNothingFails) {
  GameObject* p = engine->CreateObject("Player");
  p->AddComponent<SkinPresenter>();
  engine->StepFrames(1, 1.f / 60.f);
  EXPECT_EQ(p->GetComponent<SkinPresenter>()->Wearer(), nullptr);
  avatar->SetData(SkinCategory::Head, avatar->dataBase().GetDataByID("h1"));
  // The selection is kept without anybody to wear it. "h1" is still locked at this point, so
  // SetData does not check for that; the caller has to.
  EXPECT_EQ(avatar->SkinDataHead()->ID, "h1");
}

}  // namespace
}  // namespace junk
