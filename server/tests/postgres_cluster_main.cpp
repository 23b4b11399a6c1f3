// The shared PostgreSQL server of a test run: `start STATE` makes and starts a cluster and
// writes its folder into STATE, `stop STATE` stops it and removes it. CTest runs them as the
// set-up and clean-up of the tests that need it.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "postgres_cluster.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: postgres_test_cluster start|stop STATE\n";
        return 2;
    }
    std::string action = argv[1], state = argv[2];
    if (action == "start") {
        // One left by a run that did not get to its clean-up (or repeated its set-up) goes first.
        if (std::ifstream in(state); in) {
            std::string folder;
            if (in >> folder) lx::server::PostgresCluster::attach(folder)->stopDetachedAndRemove();
        }
        std::string error;
        auto cluster = lx::server::PostgresCluster::create(error);
        if (!cluster || !cluster->startDetached(error)) {
            std::cerr << "postgres_test_cluster: " << error << "\n";
            return 1;
        }
        std::ofstream(state) << cluster->folder() << "\n";
        std::cout << "PostgreSQL runs in " << cluster->folder() << "\n";
        cluster->leaveRunning();  // it outlives this process
        return 0;
    }
    if (action == "stop") {
        std::ifstream in(state);
        std::string folder;
        if (!(in >> folder)) return 0;
        lx::server::PostgresCluster::attach(folder)->stopDetachedAndRemove();
        std::remove(state.c_str());
        return 0;
    }
    std::cerr << "postgres_test_cluster: unknown action " << action << "\n";
    return 2;
}
