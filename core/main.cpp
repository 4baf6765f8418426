// The nx320 program: the firmware inside the device frame.
#include "core/MainTask.h"
#include "core/frame/SIM.h"
#include "store/RecordStore.h"

#include <cstdio>

int main(int argc, char** argv) {
    // The record store's memory lives from before the application task until its end.
    if (!AllocateMemoryBlock()) {
        std::fprintf(stderr, "nx320: cannot allocate the record store\n");
        return 1;
    }
    return SIM_Main(argc, argv, MainTask);
}
