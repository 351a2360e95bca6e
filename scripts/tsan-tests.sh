#!/usr/bin/env bash
# Builds the threaded tests with clang and ThreadSanitizer (-O1) in a build folder of their own and
# runs them under a virtual display: the render pipeline (preview renders on their thread, and
# stopped there for input, completion passes and full-resolution renders on the message thread,
# a project saved while a preview renders, and a preset or project saved while a render runs or after
# a pass ran out of memory, the render finished on the save's worker), a preset read on a thread of
# its own (and, once applied, giving way to an object added before its render has shown it),
# the activity window, the frame's timers and the background save queue, the layer stack's passes
# against structural changes, the chalk objects' render thread and passes (drawn in batches within
# the budget of their images too, stopped between objects, and their mask builds held side by side
# within that budget, one of them running out of memory or failing otherwise on a worker) and the
# placement tool's and the object controls' edits made while a pass walks the objects, the photo
# object's masks (outline and shading built side by side), the layer panel's stack changes during
# passes, the kernels' thread pool (the tone map and the transpositions on it too, and a pool short
# of threads or of room in its queue) and the shared image handle, the
# newsletter request's, send-to's and the notifications' workers, the photo's temporary file written
# aside, a project read on a thread of its own (a board's stored pictures checked there side by side
# while passes run), artwork decoded ahead, the built-in presets written
# side by side and the command line's photo decoded from the start, the OpenGL driver loaded beside
# the window and the preset thumbnails rendered on their worker; and the saves, reads and opens
# that find no thread to be had.
# Only the files that hold them are built, as one test program (tests_threaded, listed in
# tests/CMakeLists.txt).
#   SX_PASS=build or test: only that half (scripts/test.sh times them apart)
#   SX_TSAN_BUILD_DIR  build folder (default build-tsan); arguments go to ctest
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/test-support.sh
BUILD_DIR="${SX_TSAN_BUILD_DIR:-build-tsan}"
# Waits in the tests get more time: instrumented programs run several times slower.
export SX_TEST_TIME_SCALE="${SX_TEST_TIME_SCALE:-4}"
TESTS='^(RenderPipeline\.|RenderPipelineInput\.|RenderPipelineSaves\.|BoardThumbnails\.|PresetRoads\.APresetStillBeingRead|PresetRoads\.ReadsWithoutTheirThread|PresetGivesWay\.|ActivityWindow\.|MainComponent\.FrameTimers|PhotoSaveQueue\.|Stack\.|LayerManagerThreads\.'
TESTS+='|ChalkboardStack\.|Edits/EditsDuringAPass\.|ChalkboardFunItemRenderThread\.|ItemsTest\.SameBytesOnOneAndMoreThreads|BudgetRenders\.|StoppedPass\.|BoardChanges\.MasksBuiltSideBySide|SideBySide\.|MaskBuildsInFlight\.'
TESTS+='|ParallelFor\.|ParallelPieces\.|SxImageRgbaBytes\.ReferenceCountAndIdentifiersAcrossThreads'
TESTS+='|LocalToneMapPlane\.InPlaceThreadCount|TransposePlane\.|PhotoObjectTest\.TheMasksAreTheKernelSteps'
TESTS+='|LayerPanelThreads\.|LayerDrag\.|NewsletterRequest\.|NotificationsTest\.|SendToAppTest\.'
TESTS+='|PresetThumbnails\.|PhotoDocument\.TheTemporaryPhotoFile|PhotoDocument\.OpeningAPhotoOrAProject|PhotoDocument\.SavePhotoWithoutThreads|PhotoDocument\.AProjectHandedOverWithoutThreads|BackgroundReads\.|PhotoPrefetch\.|OpenGLView\.|ChalkResources\.ArtworkDecodedAhead|ChalkResources\.ANewPhotoObjectsTexture|LayerPresetFolder\.BuiltInPresetsWrittenTogether)'
if [ "${SX_PASS:-all}" != test ]; then
  sx_configure_sanitized "$BUILD_DIR" thread
  cmake --build "$BUILD_DIR" -j "$SX_JOBS" --target tests_threaded
fi
[ "${SX_PASS:-all}" = build ] || sx_ctest "$BUILD_DIR" ctest-tsan.log -R "$TESTS" "$@"
