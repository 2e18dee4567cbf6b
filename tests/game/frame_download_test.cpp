/*
 * Fetches a JSON document from a small local server through a coroutine and checks that the
 * callback runs only for a good status with a body that fits the record. Each case starts its own
 * server, starts the download on a new component and ticks the engine until no routine is active.
 * Failed downloads have to end quietly, without a callback.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "data/Records.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "frame/DownloadJson.h"
#include "frame_fixture.h"
#include "local_http_server.h"

namespace {

// Empty on purpose: the download is a coroutine and needs some component to run on.
class Host : public engine::Component {};

class DownloadTest : public FrameTest {};

TEST_F(DownloadTest, CallsBackOnlyWithAReadableDocument) {
  struct Case {
    const char* body;
    int status;
    bool called;
  };
  // The bodies fail in different ways: empty, not JSON, and JSON with a text where a number
  // belongs. The last one would read well, so its status of 500 alone has to stop the callback.
  const Case cases[] = {
      {R"({"advertisingthreshold": 3, "advertisingcoolingtime": 120, "clearingswitch": 0})", 200,
       true},
      {"", 200, false},
      {"<html>not json</html>", 200, false},
      {R"({"advertisingthreshold": "three"})", 200, false},
      {R"({"advertisingthreshold": 3})", 500, false},
  };
  for (const Case& c : cases) {
    engine::Log::Capture capture;
    LocalHttpServer server(LocalHttpServer::Mode::Fixed, c.body, c.status, 0);
    server.start();
    auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
    bool called = false;
    CConfigData got;
    host->StartCoroutine(downLoadJosn<CConfigData>(server.url(), [&](const CConfigData& d) {
      called = true;
      got = d;
    }));
    // The answer arrives on curl's thread: tick with real pauses, bounded to five seconds.
    for (int i = 0; i < 1000 && engine().routines().activeCount() > 0; ++i) {
      engine().tick(0.005);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Also tells a finished download from one that merely ran out of the loop's time.
    EXPECT_EQ(engine().routines().activeCount(), 0u) << c.body;
    EXPECT_EQ(called, c.called) << c.body;
    // A document that does not read is dropped with a line, not a routine that failed.
    EXPECT_FALSE(capture.contains("routine failed")) << c.body;
    if (c.called) {
      EXPECT_EQ(got.advertisingthreshold, 3);
      EXPECT_EQ(got.advertisingcoolingtime, 120);
    }
  }
}

}  // namespace
