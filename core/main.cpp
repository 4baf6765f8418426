// The nx320 program: the firmware inside the device frame.
#include "core/MainTask.h"
#include "core/frame/SIM.h"
#include "store/RecordStore.h"

#include <cstdio>

int main(int argc, char** argv) {
    return SIM_Main(argc, argv, MainTask);
}
