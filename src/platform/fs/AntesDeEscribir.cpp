/*
 * Per-thread registry of flush callbacks: each constructor adds itself, each destructor removes
 * itself, and Avisa runs them in registration order, refusing re-entry.
 */
#include "platform/fs/AntesDeEscribir.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace fs {
namespace {

thread_local std::vector<AntesDeEscribir*> tAvisos;
thread_local bool tAvisando = false;

}  // namespace

AntesDeEscribir::AntesDeEscribir(std::function<void()> escribe) : escribe_(std::move(escribe)) {
  tAvisos.push_back(this);
}

AntesDeEscribir::~AntesDeEscribir() { std::erase(tAvisos, this); }

void AntesDeEscribir::Avisa() {
  if (tAvisos.empty() || tAvisando) return;
  tAvisando = true;
  try {
    // A copy is iterated, so a callback that constructs or destroys a notifier cannot invalidate
    // the loop.
    for (const AntesDeEscribir* a : std::vector<AntesDeEscribir*>(tAvisos)) a->escribe_();
  } catch (...) {
    tAvisando = false;
    throw;
  }
  tAvisando = false;
}

}  // namespace fs
