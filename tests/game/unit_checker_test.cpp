// The unit template check: on a copy of the valid fixture, each fault is named at the record
// or template that holds it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <unistd.h>

#include "compose/DataChecker.h"
#include "frame_fixture.h"
#include "run_command.h"

namespace {

namespace fs = std::filesystem;

// Each table entry pairs an edit that breaks one thing in a scratch copy of the fixture tree with
// a fragment of the message it must cause. The parameterized test makes the copy, applies the
// edit, runs the checker over the result and searches the reported problems for that fragment. A
// separate test runs the Python generator in its check mode and expects exit status 0.
std::string readAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Changes the first match only. A missing text fails the test but returns from this helper alone,
// so the caller still goes on to run the checker.
void replaceIn(const fs::path& p, const std::string& from, const std::string& to) {
  std::string text = readAll(p);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " not in " << p;
  text.replace(at, from.size(), to);
  // The temporary stream closes at the end of this statement, so the new text is on disk before
  // the checker reads it.
  std::ofstream(p) << text;
}

struct Fault {
  const char* name;
  std::function<void(const fs::path& root)> apply;
  const char* expected;  // a fragment of the problem line
};

class UnitTemplateCheck : public FrameTest, public ::testing::WithParamInterface<Fault> {
 protected:
  void TearDown() override {
    fs::remove_all(root_);
    FrameTest::TearDown();
  }
  // The process id keeps parallel test processes apart; cases within one process share the path
  // and rely on its removal between them.
  fs::path root_ = fs::temp_directory_path() / ("kr_units_" + std::to_string(::getpid()));
};

TEST_P(UnitTemplateCheck, NamesTheFault) {
  // The copy below does not overwrite, so files left behind by an aborted run would make it throw.
  fs::remove_all(root_);
  fs::copy(fs::path(KR_FIXTURES_DIR) / "checker/valid", root_, fs::copy_options::recursive);
  GetParam().apply(root_);
  DataChecker checker(root_.string());
  // At least one, not exactly one, because a single edit may raise several problems.
  EXPECT_GE(checker.run(), 1);
  bool found = false;
  for (const DataProblem& p : checker.problems())
    if (p.text().find(GetParam().expected) != std::string::npos) found = true;
  std::ostringstream all;
  checker.print(all);
  EXPECT_TRUE(found) << all.str();
}

const Fault kFaults[] = {
    {"missing_hero_template",
     [](const fs::path& r) { fs::remove(r / "Role/Role_1002.prefab.json"); },
     "DCharacter 1002 model: template Role/Role_1002 is missing"},
    {"missing_enemy_template",
     [](const fs::path& r) { fs::remove(r / "Enemy/Enemy_2002.prefab.json"); },
     "template Enemy/Enemy_2002 is missing"},
    {"death_clip_without_report",
     [](const fs::path& r) {
       // Plain text matching: "int": 20 would match too and become 30.
       replaceIn(r / "Enemy/Enemy_2001.prefab.json", "\"int\": 2", "\"int\": 3");
     },
     "Enemy/Enemy_2001 - _animator: no clip reports the death (finishAction 2)"},
    {"weapon_names_an_unknown_bullet",
     [](const fs::path& r) {
       replaceIn(r / "Role/Role_1001.prefab.json", "\"type\": \"ColdWeapon\"",
                 "\"type\": \"Launcher\", \"bullets\": [\"Bullet_Nowhere\"]");
     },
     "bullet template Bullet/Bullet_Nowhere is missing"},
    {"missing_trap_unit_template",
     [](const fs::path& r) { fs::remove(r / "Enemy/Enemy_3046.prefab.json"); },
     "DEmeny 103 model: template Enemy/Enemy_3046 is missing"},
    {"trap_unit_without_trap",
     [](const fs::path& r) {
       replaceIn(r / "Enemy/Enemy_3046.prefab.json", "\"type\": \"Trap\"", "\"type\": \"Enemy\"");
     },
     "Enemy/Enemy_3046 - components: no Trap component"},
    {"missing_effect_template",
     [](const fs::path& r) { fs::remove(r / "Effects/Effects_XueJi.prefab.json"); },
     "EffectsType XueJi template: template Effects/Effects_XueJi is missing"},
};

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Faults, UnitTemplateCheck, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {
// The committed unit templates are the generator's output for the committed tables.
TEST(UnitTemplates, MatchTheGeneratorOutput) {
  if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  const CommandResult run =
      runCommand("python3 '" KR_SOURCE_DIR "/tools/gen_units.py' --check 2>&1");
  EXPECT_EQ(run.status, 0) << run.out;
}
}  // namespace
