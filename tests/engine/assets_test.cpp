/*
 * Runs the resource loader and the template builder on fixture files and checks the results and
 * the logged messages. Template tests load by a path without extension, pass the result to
 * Instantiate and compare the object tree, the component fields and the journal with values fixed
 * in the fixtures. Log::Capture is created before the calls whose messages matter. The fixture
 * class sets the resource root and registers the components before the engine is constructed,
 * while the file-reading test needs neither and works in its own temporary folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <glm/gtc/epsilon.hpp>

#include "asset_test_components.h"
#include "engine/assets/FileText.h"
#include "engine/assets/GameObjectTemplate.h"
#include "engine/assets/LayerNames.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

using namespace engine;
using namespace assets_test;

// The bound is absolute and applies to each component: every difference has to be below 0.0001,
// whatever the size of the values.
bool near(const Vector3& a, const Vector3& b) {
  return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

// Keeps the order of the input, so comparing the result also checks how LoadAll sorted it.
std::vector<std::string> names(const auto& assets) {
  std::vector<std::string> out;
  for (const auto& a : assets) out.push_back(a->name());
  return out;
}

class AssetsTest : public ::testing::Test {
 protected:
  // Members are constructed in order of declaration and destroyed in reverse. root_ comes first so
  // that the fixture folder and the component types are in place before the engine exists, and the
  // old root returns only after it is gone.
  FixtureRoot root_;
  Engine engine_;
};

// What is not a plain file of a sane size is refused at once, with its reason: a named pipe
// (opening it would block), a device, a file beyond the bound (here 64 bytes).
TEST(FileText, RefusesWhatIsNotAPlainFileOfASaneSize) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time apart; clearing the folder first
  // matters because mkfifo fails when the name is already there.
  const fs::path dir = fs::temp_directory_path() / ("kr_filetext_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
  // The temporary streams close at the end of their statements, so the bytes are written out
  // before anything reads them.
  std::ofstream(dir / "big") << std::string(100, 'x');
  std::ofstream(dir / "small") << "ok";
  struct Case {
    fs::path path;
    FileTextStatus status;
    const char* reason;
  };
  const Case cases[] = {
      {dir / "pipe", FileTextStatus::Refused, "not a regular file"},
      {"/dev/zero", FileTextStatus::Refused, "not a regular file"},
      {dir / "big", FileTextStatus::Refused, "is 100 bytes, more than the 64"},
      {dir / "small", FileTextStatus::Read, ""},
      {dir / "none", FileTextStatus::Missing, ""},
  };
  for (const Case& c : cases) {
    std::string text, error;
    EXPECT_EQ(readFileText(c.path.string(), text, &error, 64), c.status) << c.path;
    // An empty reason is found at position 0 of any string, so for the last two cases only the
    // status is checked.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
  }
  fs::remove_all(dir);
}

// --- Resources ----------------------------------------------------------------------------

TEST_F(AssetsTest, LoadsTextByPathAndCachesUntilUnused) {
  auto alpha = Resources::Load<TextAsset>("Data/alpha");
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->text(), "{\"id\": 1}\n");
  EXPECT_EQ(alpha->name(), "alpha");
  EXPECT_EQ(alpha->path(), "Data/alpha");
  auto bytes = Resources::Load<TextAsset>("Data/gamma");
  ASSERT_NE(bytes, nullptr);
  // The explicit length, 5 + 1 + 5 = 11, is needed because a plain literal would end at the NUL.
  EXPECT_EQ(bytes->text(), std::string("gamma\0bytes", 11));  // read whole, NUL included

  EXPECT_EQ(Resources::Load<TextAsset>("Data/alpha"), alpha);  // the cached one
  // A weak pointer watches the asset without holding it, so expired() tells whether the cache let
  // go.
  std::weak_ptr<TextAsset> weakAlpha = alpha;
  bytes.reset();
  EXPECT_GE(Resources::UnloadUnusedAssets(), 1u);  // gamma, nobody holds it
  EXPECT_FALSE(weakAlpha.expired());               // alpha is still held
  EXPECT_EQ(Resources::Load<TextAsset>("Data/alpha"), alpha);

  alpha.reset();
  Resources::UnloadUnusedAssets();
  EXPECT_TRUE(weakAlpha.expired());
  EXPECT_EQ(Resources::cachedCount(), 0u);
  EXPECT_NE(Resources::Load<TextAsset>("Data/alpha"), nullptr);  // loads again from disk
}

TEST_F(AssetsTest, MissingOrRefusedPathsYieldNull) {
  Log::Capture capture;
  EXPECT_EQ(Resources::Load<TextAsset>("Data/nothing"), nullptr);
  EXPECT_TRUE(capture.contains("Data/nothing"));
  // The root ends in /assets, so this path leads back to a file that exists: null here means that
  // leaving the root is refused, not that the file is missing.
  EXPECT_EQ(Resources::Load<TextAsset>("../assets/Data/alpha"), nullptr);
  EXPECT_EQ(Resources::Load<TextAsset>("/etc/passwd"), nullptr);
  EXPECT_EQ(Resources::Load<TextAsset>(""), nullptr);
  EXPECT_TRUE(Resources::LoadAll<TextAsset>("NoFolder").empty());
  // A template file is not a text asset, even asked for by its full name.
  EXPECT_EQ(Resources::Load<TextAsset>("Data/zeta.prefab"), nullptr);
  EXPECT_NE(Resources::Load<GameObjectTemplate>("Data/zeta"), nullptr);
  EXPECT_TRUE(Resources::Exists<TextAsset>("Data/beta"));
  EXPECT_FALSE(Resources::Exists<GameObjectTemplate>("Data/beta"));
}

TEST_F(AssetsTest, UnreadableTemplateIsNullWithItsPathLogged) {
  Log::Capture capture;
  EXPECT_EQ(Resources::Load<GameObjectTemplate>("Tests/Unreadable"), nullptr);
  EXPECT_TRUE(capture.contains("Tests/Unreadable"));
  EXPECT_EQ(Instantiate(std::shared_ptr<GameObjectTemplate>()), nullptr);
}

TEST_F(AssetsTest, LoadAllListsOneFolderOfOneKindSortedByName) {
  EXPECT_EQ(names(Resources::LoadAll<TextAsset>("Data")),
            (std::vector<std::string>{"alpha", "beta", "gamma"}));
  EXPECT_EQ(names(Resources::LoadAll<GameObjectTemplate>("Tests")),
            (std::vector<std::string>{"Broken", "Nested", "Turret"}));  // Unreadable is skipped
  EXPECT_EQ(names(Resources::LoadAll<GameObjectTemplate>("Data")),
            (std::vector<std::string>{"zeta"}));
}

struct Blob : Asset {
  size_t size = 0;
};

TEST_F(AssetsTest, LaterModulesRegisterTheirOwnKinds) {
  // Data/gamma also loads as a TextAsset, so one path can answer for two kinds, each with its own
  // loader.
  Resources::RegisterKind<Blob>("Blob", {".bytes"}, [](const AssetSource& s) {
    std::string data;
    auto blob = std::make_shared<Blob>();
    // The return type is deduced from the lambda's body, so a failed read has to return an empty
    // pointer of the same type; a bare nullptr would not match the other return.
    if (!Resources::ReadFile(s.filePath, data)) return std::shared_ptr<Blob>();
    blob->size = data.size();
    return blob;
  });
  auto blob = Resources::Load<Blob>("Data/gamma");
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(blob->size, 11u);
  EXPECT_EQ(names(Resources::LoadAll<Blob>("Data")), (std::vector<std::string>{"gamma"}));
}

// --- templates ----------------------------------------------------------------------------

TEST_F(AssetsTest, TemplateFieldsOfEveryKindAreSet) {
  Log::Capture capture;
  GameObject* turret = Instantiate(Resources::Load<GameObjectTemplate>("Tests/Turret"));
  ASSERT_NE(turret, nullptr);
  // The streamed text is evaluated only if the check fails, and then there is a captured line for
  // front() to return.
  EXPECT_FALSE(capture.contains("Turret")) << capture.lines().front().text;

  auto* g = turret->GetComponent<Gunner>();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->ammo, 12);
  // Nine billion does not fit in a signed 32-bit integer (the largest is 2147483647), so a value
  // cut down on the way would show.
  EXPECT_EQ(g->damage, 9000000000LL);
  EXPECT_FLOAT_EQ(g->speed, 2.5f);
  EXPECT_TRUE(g->armed);
  EXPECT_EQ(g->label, "turret");
  EXPECT_TRUE(near(g->aim, Vector3(0, 1, 0.5f)));
  EXPECT_EQ(g->offset, Vector2(4, 5));
  EXPECT_FLOAT_EQ(g->tint.r, 1.0f);
  EXPECT_FLOAT_EQ(g->tint.g, 0.0f);
  EXPECT_NEAR(g->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(g->mode, Mode::Chase);
  EXPECT_EQ(g->levels, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(g->names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(g->modes, (std::vector<Mode>{Mode::Patrol, Mode::Idle, Mode::Chase}));

  EXPECT_EQ(turret->tag(), "Enemy");
  EXPECT_EQ(turret->layer(), 5);  // "UI" from the built-in table
  EXPECT_TRUE(near(turret->transform()->localPosition(), Vector3(1, 2, 3)));
  EXPECT_TRUE(near(turret->transform()->localEulerAngles(), Vector3(0, 90, 0)));
  EXPECT_TRUE(near(turret->transform()->localScale(), Vector3(2)));
  Transform* body = turret->transform()->Find("Body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->gameObject()->layer(), 8);
  EXPECT_TRUE(near(body->localPosition(), Vector3(0, 1, 0)));  // unnamed members stay 0
}

TEST_F(AssetsTest, ReferencesAreResolvedBeforeAwake) {
  GameObject* turret = Instantiate(Resources::Load<GameObjectTemplate>("Tests/Turret"));
  ASSERT_NE(turret, nullptr);
  auto* g = turret->GetComponent<Gunner>();
  Transform* gun = turret->transform()->Find("Body/Gun");
  ASSERT_NE(gun, nullptr);

  EXPECT_EQ(g->muzzle.get(), gun);
  EXPECT_EQ(g->body.get(), turret->transform()->Find("Body")->gameObject());
  EXPECT_EQ(g->helper, turret->GetComponent<Helper>());  // the sibling component
  EXPECT_EQ(g->gunHelper.get(), gun->gameObject()->GetComponent<Helper>());
  ASSERT_EQ(g->parts.size(), 3u);
  EXPECT_EQ(g->parts[2].get(), turret->transform()->Find("Base")->gameObject());

  // Awake already saw the finished tree.
  EXPECT_TRUE(g->sawMuzzle);
  EXPECT_EQ(g->sawAmmo, 12);
  // The two helpers have different powers, 7 beside the Gunner and 3 on the gun, so a reference
  // bound to the wrong one would show.
  EXPECT_EQ(g->sawHelperPower, 7);
  EXPECT_EQ(g->sawGunHelperPower, 3);
}

TEST_F(AssetsTest, ChildrenKeepTheirOrderAndWakeParentFirst) {
  GameObject* turret = Instantiate(Resources::Load<GameObjectTemplate>("Tests/Turret"));
  ASSERT_NE(turret, nullptr);
  Transform* t = turret->transform();
  ASSERT_EQ(t->childCount(), 3);
  EXPECT_EQ(t->GetChild(0)->gameObject()->name(), "Body");
  EXPECT_EQ(t->GetChild(1)->gameObject()->name(), "Base");
  EXPECT_EQ(t->GetChild(2)->gameObject()->name(), "Lamp");
  EXPECT_EQ(t->Find("Lamp")->GetSiblingIndex(), 2);
  EXPECT_EQ(t->Find("Body/Sight")->GetSiblingIndex(), 1);

  // Inactive "Sight" keeps its Helper asleep; the disabled Helper on "Base" still wakes.
  Transform* sight = t->Find("Body/Sight");
  EXPECT_FALSE(sight->gameObject()->activeSelf());
  EXPECT_FALSE(sight->gameObject()->GetComponent<Helper>()->awoken);
  auto* baseHelper = t->Find("Base")->gameObject()->GetComponent<Helper>();
  EXPECT_FALSE(baseHelper->enabled());
  EXPECT_EQ(baseHelper->power, 1);
  // The full list pins a depth-first order: the components of the root, then Gun under the first
  // child Body, then Base, the second child. Sight has no entry because it is inactive.
  EXPECT_EQ(journal(), (std::vector<std::string>{"Awake:Turret/Gunner", "Awake:Turret/Helper",
                                                 "Awake:Gun/Helper", "Awake:Base/Helper"}));
}

TEST_F(AssetsTest, FaultsAreReportedWithTemplateAndObjectWhileTheRestBuilds) {
  Log::Capture capture;
  GameObject* broken = Instantiate(Resources::Load<GameObjectTemplate>("Tests/Broken"));
  ASSERT_NE(broken, nullptr);

  // All three fragments have to be in one and the same line. The closing quote after the path
  // matters: 'Broken' does not match a line about 'Broken/Leg'.
  auto reported = [&](const std::string& objectPath, const std::string& fragment) {
    for (const auto& line : capture.lines())
      if (line.text.find("template 'Tests/Broken'") != std::string::npos &&
          line.text.find("object '" + objectPath + "'") != std::string::npos &&
          line.text.find(fragment) != std::string::npos)
        return true;
    return false;
  };
  EXPECT_TRUE(reported("Broken", "unknown component type 'NoSuchComponent'"));
  EXPECT_TRUE(reported("Broken", "field 'ammo': expects an integer"));
  EXPECT_TRUE(reported("Broken", "field 'mode': unknown value 'Sleeping'"));
  EXPECT_TRUE(reported("Broken", "field 'levels': element 1: expects an integer"));
  EXPECT_TRUE(reported("Broken", "field 'bogus': unknown field"));
  EXPECT_TRUE(reported("Broken", "field 'muzzle': unresolved reference 'Missing/Part'"));
  EXPECT_TRUE(reported("Broken", "field 'parts': element 1: unresolved reference 'Nowhere'"));
  EXPECT_TRUE(reported("Broken", "field 'gunHelper': component 'Gunner' on '' does not fit"));
  EXPECT_TRUE(reported("Broken", "field 'helper': no component 'Gunner' on 'Arm'"));
  EXPECT_TRUE(reported("Broken", "field 'body': an object reference takes no \"component\""));
  EXPECT_TRUE(reported("Broken", "unknown member \"colour\""));
  EXPECT_TRUE(reported("Broken/Leg", "unknown layer 'NoSuchLayer'"));
  EXPECT_TRUE(reported("Broken/#1", "an object must be a JSON object"));

  // Good values around the bad ones were kept; bad ones left the defaults.
  auto* g = broken->GetComponent<Gunner>();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->ammo, 0);
  EXPECT_FLOAT_EQ(g->speed, 4.0f);
  EXPECT_EQ(g->mode, Mode::Idle);
  // One bad element drops the whole list, while the reference list below keeps both places and
  // leaves the unresolved one null.
  EXPECT_TRUE(g->levels.empty());
  EXPECT_FALSE(g->muzzle);
  ASSERT_EQ(g->parts.size(), 2u);
  EXPECT_EQ(g->parts[0].get(), broken->transform()->Find("Arm")->gameObject());
  EXPECT_FALSE(g->parts[1]);
  // These are Arm and Leg; the entry reported as '#1' is not an object and produces no child.
  EXPECT_EQ(broken->transform()->childCount(), 2);
  EXPECT_EQ(broken->transform()->Find("Arm")->gameObject()->GetComponent<Helper>()->power, 5);
  EXPECT_EQ(broken->transform()->Find("Leg")->gameObject()->layer(), 0);
}

TEST_F(AssetsTest, ParentedInstanceIsLocalUnlessWorldPositionStays) {
  auto tmpl = Resources::Load<GameObjectTemplate>("Tests/Turret");
  GameObject* holder = GameObject::Create("Holder");
  holder->transform()->setLocalPosition(Vector3(10, 0, 0));

  GameObject* local = Instantiate(tmpl, holder->transform());
  EXPECT_EQ(local->transform()->parent(), holder->transform());
  // The template puts the turret at (1, 2, 3). Read as local to the holder at x = 10, that gives
  // 11 in the world.
  EXPECT_TRUE(near(local->transform()->position(), Vector3(11, 2, 3)));

  GameObject* world = Instantiate(tmpl, holder->transform(), true);
  EXPECT_TRUE(near(world->transform()->position(), Vector3(1, 2, 3)));
  // Here (1, 2, 3) is kept as the world position, so local x becomes 1 - 10 = -9.
  EXPECT_TRUE(near(world->transform()->localPosition(), Vector3(-9, 2, 3)));
  EXPECT_EQ(holder->transform()->childCount(), 2);
  EXPECT_EQ(holder->scene()->rootCount(), 1);  // the instances are not roots

  // Under an inactive parent nothing wakes until the parent does.
  holder->SetActive(false);
  // The two instances above have already written to the journal, so it has to be emptied before
  // the check that nothing woke.
  journal().clear();
  GameObject* asleep = Instantiate(tmpl, holder->transform());
  EXPECT_TRUE(journal().empty());
  holder->SetActive(true);
  // sawMuzzle is set nowhere but in Awake, so true proves that waking was put off and not skipped.
  EXPECT_TRUE(asleep->GetComponent<Gunner>()->sawMuzzle);
}

TEST_F(AssetsTest, NestedTemplatesBuildWithOverridesAndTheirOwnReferences) {
  Log::Capture capture;
  GameObject* squad = Instantiate(Resources::Load<GameObjectTemplate>("Tests/Nested"));
  ASSERT_NE(squad, nullptr);
  EXPECT_TRUE(capture.contains("no template 'Tests/Missing'"));
  Transform* first = squad->transform()->Find("First");
  Transform* second = squad->transform()->Find("Second");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The missing template is logged and leaves no child, so only First and Second count.
  EXPECT_EQ(squad->transform()->childCount(), 2);
  EXPECT_TRUE(near(first->localPosition(), Vector3(5, 0, 0)));
  EXPECT_TRUE(near(first->localEulerAngles(), Vector3(0, 90, 0)));  // kept from the template
  EXPECT_EQ(first->gameObject()->tag(), "Enemy");

  auto* inner = first->gameObject()->GetComponent<Gunner>();
  EXPECT_EQ(inner->muzzle.get(), first->Find("Body/Gun"));  // relative to its own root
  EXPECT_TRUE(inner->sawMuzzle);
  EXPECT_FALSE(second->gameObject()->activeSelf());
  EXPECT_FALSE(second->gameObject()->GetComponent<Gunner>()->sawMuzzle);  // never woke
  // The outer Gunner refers into a nested instance by path, and this works even though Second is
  // inactive and its Gunner never woke.
  EXPECT_EQ(squad->GetComponent<Gunner>()->muzzle.get(), second->Find("Body/Gun"));
}

TEST_F(AssetsTest, LayerNamesComeFromAPluggableResolver) {
  // The resolver is global state. It is installed around the load and the build only, and taken
  // out before the checks so that other tests see the built-in table.
  LayerNames::setResolver([](const std::string& name) { return name == "UI" ? 17 : -1; });
  GameObject* turret = Instantiate(Resources::Load<GameObjectTemplate>("Tests/Turret"));
  LayerNames::setResolver({});
  EXPECT_EQ(turret->layer(), 17);
  EXPECT_EQ(LayerNames::resolve("UI"), 5);
}

}  // namespace
