// Fuzz target of the kernel's DXF reader: any bytes, read as a file from the ENTITIES section and from a
// named block, give edges or the failure result, never a crash, a leak or an endless loop. Built for
// libFuzzer with clang; otherwise with the plain driver of StandaloneDriver.cpp.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "kernel/GkDxf.h"
#include "kernel/GkEdge.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkOwners.h"

namespace {

// The reader takes a path: each run writes its input to one file of this process, removed at exit.
struct InputFile {
  const std::string path = "/tmp/kernel_dxf_fuzz_" + std::to_string(getpid()) + ".dxf";
  ~InputFile() { std::remove(path.c_str()); }
};

const std::string& InputPath() {
  static const InputFile file;
  return file.path;
}

void ReadAll(const char* path, const char* block) {
  const GkEdgeListOwner list(DxfReadFileEntities(path, block, nullptr, nullptr));
  for (GkListNode* n = GkListFirst(list.get()); n; n = GkListNext(n)) {
    const GkEdge* e = static_cast<const GkEdge*>(GkListData(n));
    if (e->kind > GK_EDGE_CORNER || !e->geometry) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int32_t edges = g_gkEdgePool.live, lists = g_gkListPool.live, nodes = g_gkListNodePool.live;
  std::FILE* f = std::fopen(InputPath().c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  ReadAll(InputPath().c_str(), nullptr);
  ReadAll(InputPath().c_str(), "Marker");
  // Every edge and list made by the reader is released again.
  if (g_gkEdgePool.live != edges || g_gkListPool.live != lists || g_gkListNodePool.live != nodes)
    __builtin_trap();
  return 0;
}
