// The lock between the thread that refills a language table and the paint that reads it.
#pragma once

#include <mutex>

std::mutex& LanguageTableLock();
