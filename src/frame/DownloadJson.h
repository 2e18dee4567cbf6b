#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/json/Record.h"
#include "engine/net/Http.h"
#include "engine/routine/Routine.h"

// The remote JSON download: a timed routine (start it with StartCoroutine) that fetches the
// text at `path` and, when the request ends without error with a non-empty body that reads as
// a T, calls `callBack` with it. Otherwise nothing happens: no callback, no retry.
//
// Deliberate: a body that is not JSON for T is logged and dropped instead of failing the
// routine; a huge or slow answer is cut by the request's size cap and timeout.
template <typename T>
engine::Routine downLoadJosn(std::string path, std::function<void(const T&)> callBack,
                             engine::HttpOptions options = {.timeoutSeconds = 10.0,
                                                            .maxBodyBytes = 64 * 1024}) {
  std::shared_ptr<engine::HttpRequest> request = engine::HttpRequest::Get(path, options);
  co_await engine::WaitUntil([&request] { return request->isDone(); });
  const engine::HttpResult& result = request->result();
  if (!result.ok || result.body.empty()) co_return;
  T record{};
  std::string error;
  if (!engine::tryParseJson(result.body, record, &error)) {
    engine::Log::Warning("remote document is not readable: ", error);
    co_return;
  }
  if (callBack) callBack(record);
}
