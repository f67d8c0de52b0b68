# SPDX-License-Identifier: GPL-3.0-or-later
# The targets of the README's two set-up commands, `make run` and `make test` (after
# scripts/install-deps, which installs make itself when it is missing).
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# A new build folder is made for Ninja; one that exists keeps the generator it was made with.
export CMAKE_GENERATOR ?= Ninja

.PHONY: all deps configure build run test clean

all: build

deps:
	@scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-stepatt $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
