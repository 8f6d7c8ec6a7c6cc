#pragma once
#include "LaunchNumberForms.h"
