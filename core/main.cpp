// The nx320 program: the firmware inside the device frame.
int main() { return 0; }
