// A module made for a newer shell: it calls a function that this one lacks.

#include "platform/module.h"

void ServiceOfANewerShell();

namespace {

void Call() { ServiceOfANewerShell(); }

}  // namespace

KYV_MODULE({"Type", {{"Call", &Call}}})
