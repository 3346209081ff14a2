// The programs allocate through jemalloc with transparent huge pages. A search over
// many disks builds lists of hundreds of thousands of records in fresh memory; with
// 4 KB pages every page costs a fault, which on virtual machines outweighs the work
// itself. The MALLOC_CONF environment variable can still change this.

// Read by jemalloc when it starts: its documented hook, declared as it declares it.
extern "C" const char* malloc_conf;
const char* malloc_conf = "thp:always,metadata_thp:auto";
