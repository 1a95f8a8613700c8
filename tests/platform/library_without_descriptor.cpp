// Stands in the dispatcher's place without the dispatcher's descriptor.
extern "C" __attribute__((visibility("default"))) int qvexNotADispatcher() {
    return 0;
}
