// Whole battles: a stress frame (hundreds of enemies walking on the mesh toward the squad,
// fifteen heroes firing, bullets in flight) beside the floor of the libraries underneath, the
// same at several sizes, headless autoplay against real time, and memory over many battles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "EngineReplay.h"
#include "actors/Carrier.h"
#include "actors/Enemy.h"
#include "actors/Role.h"
#include "actors/Trap.h"
#include "app/Autoplay.h"
#include "battle/BattleFlow.h"
#include "battle/EnemyManage.h"
#include "battle/JoyStick.h"
#include "battle/MapManage.h"
#include "battle/RoleManage.h"
#include "battle/TrapManage.h"
#include "compose/BattleWorld.h"
#include "compose/GameComponents.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/DataFolder.h"
#include "frame/GameConfig.h"
#include "frame/ObjectPool.h"
#include "frame/PoolLoader.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Vector3;

constexpr double kFrame = 1.0 / 40.0;
// Ranged heroes (fan, sequence, homing, split, pierce) at their last stage, so the squad keeps
// bullets in the air.
constexpr int kHeroIds[] = {1203, 1204, 1205, 1207, 1208};
// The heroes' attack interval in the stress battle, as a share of their rows' own.
constexpr float kFireInterval = 0.4f;
// Bullets added to each of their shots.
constexpr int kExtraBulletsPerShot = 1;
// The traps-and-vehicle battle: traps placed from the content's first row of each firing
// kind, the vehicle's record and its turning rate while driven through the crowd.
constexpr int kTrapRows[] = {7002, 7003, 7004, 7005, 7006, 7008, 7009};
constexpr int kTraps = 20;
constexpr int kCarrierId = 10001;
constexpr float kDriveTurn = 0.6f;  // rad/s: a circle of about 12 units, through the ring

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

int activeBullets() {
  engine::Transform* bullets = findGameScenesChild("Bullets");
  int n = 0;
  if (bullets)
    for (engine::Transform* t : bullets->children())
      if (t->gameObject()->activeSelf()) ++n;
  return n;
}

// A battle on map 4002 held in a steady state: the timeline paused, `enemies` enemies in a
// ring 12-22 units around the squad walking in, fifteen heroes firing; nobody can be hurt, so
// the numbers stay up.
struct StressBattle {
  std::filesystem::path folder;
  std::unique_ptr<engine::Engine> world;

  int traps = 0;
  bool vehicle = false;
  // The floor: what the engine asks of Bullet and DetourCrowd, recorded from the first object
  // on and replayed through the bare libraries.
  std::unique_ptr<bench::PhysicsRecorderImpl> physicsRec;
  bench::NavRecorderImpl navRec;
  std::unique_ptr<bench::PhysicsReplay> physicsReplay;
  bench::NavReplay navReplay;

  void replayFrame(double* physicsSeconds = nullptr, double* navSeconds = nullptr) {
    const double p = physicsReplay->run(*physicsRec);
    const double n = navReplay.run(navRec);
    if (physicsSeconds) *physicsSeconds = p;
    if (navSeconds) *navSeconds = n;
  }

  explicit StressBattle(int enemies, bool trapsAndVehicle = false) {
    engine::Log::setEnabled(false);
    folder = std::filesystem::temp_directory_path() / ("kr-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    engine::DataFolder::set(folder.string());
    engine::ProcessState::reset();
    registerGameComponents();
    engine::Random::InitState(42);
    world = std::make_unique<engine::Engine>();
    physicsReplay = std::make_unique<bench::PhysicsReplay>();
    physicsRec = std::make_unique<bench::PhysicsRecorderImpl>(*world);
    world->system<engine::NavSystem>().setRecorder(&navRec);
    BattleWorld::startGame(*world, 4002, 720, 1280);
    BattleFlow* flow = BattleFlow::Manage();
    flow->showHub();
    flow->startBattle();
    EnemyManage::Manage()->pauseTimeLine(true);
    EnemyManage::Manage()->clear();
    RoleManage* roles = RoleManage::Manage();
    for (int i = 0; roles->getControlRoleNum() < GameConfig::MaxControlRoleNum; ++i)
      roles->addReinforcements(kHeroIds[i % 5], 10);
    // A bench fixture, not the game's tables: the heroes fire more often and more bullets a
    // shot than their rows say, so the squad keeps about 200 bullets in the air.
    std::set<DActor*> faster;
    for (const auto& r : roles->roles()) {
      r->isFromHarm(true);
      if (DActor* d = r->getActorData(); d && faster.insert(d).second) {
        d->interval *= kFireInterval;
        d->attackNum += kExtraBulletsPerShot;
      }
    }
    const Vector3 c = roles->getRoleCenterPoint();
    if (trapsAndVehicle) placeTrapsAndVehicle(c);
    for (int i = 0; i < enemies; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(enemies);
      const float d = 12.0f + 10.0f * static_cast<float>(i % 7) / 7.0f;
      Vector3 p = c + Vector3(std::cos(a) * d, 0.2f, std::sin(a) * d);
      if (auto* nav = world->findSystem<engine::NavSystem>())
        if (auto near = nav->navMesh().FindNearestPoint(p, Vector3(4, 2, 4))) p = *near;
      if (Enemy* e = EnemyManage::Manage()->createEnemy(5101 + i % 6, p)) e->isFromHarm(true);
    }
    replayFrame();
    for (int i = 0; i < 120; ++i) {  // walk in, first volleys
      world->tick(kFrame);
      replayFrame();
    }
    physicsRec->engineSeconds = navRec.engineSeconds = 0;
  }
  // Twenty traps firing in a ring 5-10 units around the squad, and the squad boarding the
  // vehicle. A bench fixture: the vehicle does not wear out (its record's durRed 0), so it is
  // still driven when the frames are measured.
  void placeTrapsAndVehicle(const Vector3& c) {
    DataManage* data = DataManage::Manage();
    for (int i = 0; i < kTraps; ++i) {
      const DTrap* row = data->getData<DTrap>(kTrapRows[i % std::size(kTrapRows)]);
      if (!row) continue;
      TrapData td = TrapManage::makeTrapData(*row);
      const float a = 6.2831853f * static_cast<float>(i) / kTraps;
      const float d = 5.0f + 5.0f * static_cast<float>(i % 4) / 4.0f;
      td.point = c + Vector3(std::cos(a) * d, 0.0f, std::sin(a) * d);
      td.coolingTime = 0.0f;
      if (Trap* t = TrapManage::Manage()->creatTrap(td)) {
        t->startAttack(true);
        ++traps;
      }
    }
    DMap* map = data->getData<DMap>(4002);
    CarrierData* record = data->getData<CarrierData>(kCarrierId);
    if (!map || !record) return;
    record->durRed = 0;
    map->carrierCome = kCarrierId;
    map->carrierPos = std::to_string(c.x + 2.0f) + ":" + std::to_string(c.z);
    map->carrierLv = 1;
    RoleManage* roles = RoleManage::Manage();
    roles->judgeHaveCarrier(4002);
    roles->allRolesGotoCarrier();
    vehicle = roles->carrier() != nullptr;
  }
  int firingTraps() const {
    int n = 0;
    for (const auto& t : TrapManage::Manage()->trapList)
      if (t && t->isAttack) ++n;
    return n;
  }
  ~StressBattle() {
    physicsRec.reset();
    physicsReplay.reset();
    if (auto* nav = world->findSystem<engine::NavSystem>()) nav->setRecorder(nullptr);
    world.reset();
    engine::ProcessState::reset();
    std::filesystem::remove_all(folder);
    engine::Log::setEnabled(true);
  }
  int living() const {
    int n = 0;
    for (const auto& e : EnemyManage::Manage()->enemies())
      if (e && e->isCanSelected) ++n;
    return n;
  }
};

void stressFrame(benchmark::State& state, bool trapsAndVehicle = false) {
  const int enemies = static_cast<int>(state.range(0));
  StressBattle battle(enemies, trapsAndVehicle);
  engine::Engine& world = *battle.world;
  bench::PhysicsReplay& replay = *battle.physicsReplay;
  replay.steps = replay.contactMismatches = replay.positionMismatches = 0;
  battle.navReplay.updates = battle.navReplay.mismatches = 0;

  std::vector<double> frameMs, floorMs, engineMs, physicsMs, navMs, gameMs, floorPhysicsMs,
      floorNavMs;
  int bulletsSeen = 0, enemiesSeen = 0, firingSeen = 0, drivenFrames = 0;
  double heading = 0.0, driven = 0.0;
  Carrier* car = RoleManage::Manage()->carrier();
  Vector3 carAt = car ? car->transform()->position() : Vector3(0.0f);
  for (auto _ : state) {
    if (battle.vehicle) {
      // The stick held and turned slowly: the vehicle drives a circle through the crowd.
      heading += kDriveTurn * kFrame;
      JoyStick::OnMove.Invoke(Vector3(static_cast<float>(std::cos(heading)),
                                      static_cast<float>(std::sin(heading)), 0.0f));
    }
    battle.physicsRec->engineSeconds = battle.navRec.engineSeconds = 0;
    battle.physicsRec->ownSeconds = battle.navRec.ownSeconds = 0;
    const auto t0 = Clock::now();
    world.tick(kFrame);
    const auto t1 = Clock::now();
    // The recorders' own work inside the frame is not the engine's.
    const double frame = std::chrono::duration<double>(t1 - t0).count() -
                         battle.physicsRec->ownSeconds - battle.navRec.ownSeconds;
    const double enginePhysics = battle.physicsRec->engineSeconds;
    const double engineNav = battle.navRec.engineSeconds;
    // The same frame through the bare libraries, right after the engine's.
    double floorPhysics = 0, floorNav = 0;
    battle.replayFrame(&floorPhysics, &floorNav);
    state.SetIterationTime(frame);
    frameMs.push_back(1e3 * frame);
    floorMs.push_back(1e3 * (floorPhysics + floorNav));
    floorPhysicsMs.push_back(1e3 * floorPhysics);
    floorNavMs.push_back(1e3 * floorNav);
    engineMs.push_back(1e3 * (enginePhysics + engineNav));
    physicsMs.push_back(1e3 * enginePhysics);
    navMs.push_back(1e3 * engineNav);
    gameMs.push_back(1e3 * (frame - enginePhysics - engineNav));
    bulletsSeen += activeBullets();
    enemiesSeen += battle.living();
    firingSeen += battle.firingTraps();
    drivenFrames += RoleManage::Manage()->carrierDriven() ? 1 : 0;
    if (car) {
      const Vector3 p = car->transform()->position();
      driven += std::hypot(p.x - carAt.x, p.z - carAt.z);
      carAt = p;
    }
  }
  const double n = static_cast<double>(frameMs.size());
  const double f = median(frameMs), fl = median(floorMs), en = median(engineMs);
  state.counters["medianFrameMs"] = f;
  state.counters["floorMs"] = fl;
  state.counters["ratio"] = fl > 0 ? f / fl : 0.0;
  state.counters["physNavMs"] = en;
  state.counters["physNavRatio"] = fl > 0 ? en / fl : 0.0;
  state.counters["physicsMs"] = median(physicsMs);
  state.counters["navMs"] = median(navMs);
  state.counters["gameMs"] = median(gameMs);
  state.counters["floorPhysicsMs"] = median(floorPhysicsMs);
  state.counters["floorNavMs"] = median(floorNavMs);
  // The replay's check: steps whose contacts or body positions differ from the engine's, crowd
  // updates whose agent positions differ.
  state.counters["steps"] = replay.steps;
  state.counters["contactMismatch"] = replay.contactMismatches;
  state.counters["positionMismatch"] = replay.positionMismatches;
  state.counters["maxPositionError"] = replay.maxPositionError;
  state.counters["firstMismatchStep"] = replay.firstMismatchStep;
  state.counters["crowdUpdates"] = battle.navReplay.updates;
  state.counters["agentMismatch"] = battle.navReplay.mismatches;
  state.counters["bullets"] = bulletsSeen / n;
  state.counters["enemies"] = enemiesSeen / n;
  state.counters["heroes"] = RoleManage::Manage()->getControlRoleNum();
  if (trapsAndVehicle) {
    state.counters["trapsFiring"] = firingSeen / n;
    state.counters["drivenShare"] = drivenFrames / n;
    state.counters["drivenUnits"] = driven;
  }
}

// 300 enemies, 15 heroes, the squad's bullets: the battle frame against its floor.
void BM_BattleStressFrame(benchmark::State& state) {
  stressFrame(state);
}
BENCHMARK(BM_BattleStressFrame)
    ->Arg(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(400);

// 300 enemies with twenty traps firing among them and the squad driving the vehicle through.
void BM_BattleStressTrapsVehicle(benchmark::State& state) {
  stressFrame(state, true);
}
BENCHMARK(BM_BattleStressTrapsVehicle)
    ->Arg(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(400);

// The same at 100, 200 and 400 enemies: how the frame grows with the crowd.
void BM_BattleStressScaling(benchmark::State& state) {
  stressFrame(state);
}
BENCHMARK(BM_BattleStressScaling)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

// An ordinary battle (map 4002) played by the bot: game frames at 1/40 s each, the time those
// frames take on a phone, over the wall time they took here.
void BM_AutoplayVsRealTime(benchmark::State& state) {
  engine::Log::setEnabled(false);
  double phone = 0.0, wall = 0.0;
  int won = 0, battles = 0;
  for (auto _ : state) {
    app::AutoplayOptions options;
    options.mapId = 4002;
    options.seed = static_cast<uint64_t>(1 + battles);
    for (const app::BattleReport& r : app::playBattles(options)) {
      phone += static_cast<double>(r.frames) * kFrame;
      wall += r.wall_ms / 1e3;
      won += r.won ? 1 : 0;
      ++battles;
    }
  }
  engine::Log::setEnabled(true);
  state.counters["xRealTime"] = wall > 0 ? phone / wall : 0.0;
  state.counters["wonOf"] = battles > 0 ? static_cast<double>(won) / battles : 0.0;
}
BENCHMARK(BM_AutoplayVsRealTime)->Iterations(5)->Unit(benchmark::kMillisecond);

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Fifty battles in one process: resident memory and the number of live objects (the pools)
// after the first battle and after the last.
void BM_FiftyBattlesMemory(benchmark::State& state) {
  engine::Log::setEnabled(false);
  for (auto _ : state) {
    app::AutoplayOptions options;
    options.mapId = 4002;
    options.seed = 3;
    options.battles = 50;
    long firstKb = 0, lastKb = 0;
    size_t firstObjects = 0, lastObjects = 0, maxObjects = 0;
    std::map<std::string, int> firstPools, lastPools;
    int grownBattles = 0;
    std::vector<std::string> rows;
    options.afterEachBattle = [&](int index) {
      const size_t objects = engine::Engine::current().objectCount();
      maxObjects = std::max(maxObjects, objects);
      const std::map<std::string, int> pools =
          ObjectPool::Manage() ? ObjectPool::Manage()->poolSizes() : std::map<std::string, int>{};
      if (index == 0) {
        firstKb = residentKb();
        firstObjects = objects;
        firstPools = pools;
      } else {
        // A battle grew the pools when any key owns more than after the battle before.
        for (const auto& [key, size] : pools)
          if (auto it = lastPools.find(key); it == lastPools.end() || size > it->second) {
            ++grownBattles;
            break;
          }
      }
      lastPools = pools;
      lastKb = residentKb();
      lastObjects = objects;
      std::string row = "battle " + std::to_string(index + 1) + ":";
      int total = 0;
      for (const auto& [key, size] : pools) {
        const int idle = ObjectPool::Manage()->getPoolNum(key);
        row += " " + key + "=" + std::to_string(size) + "/" + std::to_string(idle);
        total += size;
      }
      rows.push_back(row + " (total " + std::to_string(total) + ")");
    };
    app::playBattles(options);
    // Pool sizes per battle, "key=owned/idle" (owned: idle and handed out), for the record.
    for (const std::string& row : rows) std::fprintf(stderr, "%s\n", row.c_str());
    state.counters["rssFirstMB"] = firstKb / 1024.0;
    state.counters["rssLastMB"] = lastKb / 1024.0;
    state.counters["rssGrowthMB"] = (lastKb - firstKb) / 1024.0;
    state.counters["objectsFirst"] = static_cast<double>(firstObjects);
    state.counters["objectsLast"] = static_cast<double>(lastObjects);
    state.counters["objectsMax"] = static_cast<double>(maxObjects);
    int poolsAboveFirst = 0;
    for (const auto& [key, size] : lastPools)
      if (auto it = firstPools.find(key); it == firstPools.end() || size > it->second)
        ++poolsAboveFirst;
    state.counters["battlesGrowingPools"] = grownBattles;
    state.counters["poolsAboveFirstBattle"] = poolsAboveFirst;
  }
  engine::Log::setEnabled(true);
}
BENCHMARK(BM_FiftyBattlesMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
