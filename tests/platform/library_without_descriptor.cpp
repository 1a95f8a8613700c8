// Stands in the dispatcher's place without the dispatcher's descriptor; built
// with its symbols visible.
extern "C" int qvexNotADispatcher() {
    return 0;
}
