# What each benchmark links beyond the headless core, which the others link alone. Read by
# bench/CMakeLists.txt to link them and by cmake/CheckIncludeRules.cmake to judge their includes
# by the layers they use.
set(QV_BENCH_LIBS_bench_tb_paint qv_tb_gl qv_tb_sdl SDL2::SDL2)
set(QV_BENCH_LIBS_bench_startup qv_app SDL2::SDL2)
set(QV_BENCH_LIBS_bench_mainframe qv_app)
set(QV_BENCH_LIBS_bench_drops qv_render qv_tb_sdl SDL2::SDL2)
set(QV_BENCH_LIBS_bench_dropmap qv_render qv_tb_sdl)
set(QV_BENCH_LIBS_bench_views qv_app SDL2::SDL2)
