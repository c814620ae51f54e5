// Operating-system services: paths, environment, sleeping, processors, memory.
#pragma once
