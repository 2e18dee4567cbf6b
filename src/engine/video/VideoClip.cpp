/*
 * Registers the loader that turns an .mp4 asset into a VideoClip holding its path, and gives null
 * when that path is not a regular file.
 */
#include "engine/video/VideoClip.h"

#include <filesystem>

#include "engine/assets/Resources.h"

namespace engine {

void VideoClip::RegisterAssetKind() {
  Resources::RegisterKind<VideoClip>("VideoClip", {".mp4"},
                                     [](const AssetSource& source) -> std::shared_ptr<VideoClip> {
                                       if (!std::filesystem::is_regular_file(source.filePath))
                                         return nullptr;
                                       return std::make_shared<VideoClip>(source.filePath);
                                     });
}

}  // namespace engine
