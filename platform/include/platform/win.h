// The whole operating-system interface the head unit's programs are written against.
#pragma once

#include "platform/win_comm.h"
#include "platform/win_file.h"
#include "platform/win_kernel.h"
#include "platform/win_types.h"
#include "platform/win_user.h"
