// A library without version data.
extern "C" __attribute__((visibility("default"))) int DependPlainAnswer()
{
    return 42;
}
