# Building engine-style modules: one static library per module, its reflected headers run
# through the header tool first, linked whole into every consumer so that the static
# registrants of its types and of the module itself survive linking.

find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(TAVRIN_HEADER_TOOL "${CMAKE_CURRENT_LIST_DIR}/../Platform/HeaderTool/HeaderTool.py" CACHE INTERNAL "")
# Every module of the tool, so that a change to any of them regenerates the reflection code.
file(GLOB TAVRIN_HEADER_TOOL_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/../Platform/HeaderTool/*.py")

# Warnings, language level and sanitizers shared by every target of the project.
if(NOT TARGET TavrinBuildSettings)
	add_library(TavrinBuildSettings INTERFACE)
	target_compile_features(TavrinBuildSettings INTERFACE cxx_std_17)
	target_compile_options(TavrinBuildSettings INTERFACE -Wall -Wextra)
	if(TAVRIN_SANITIZE)
		target_compile_options(TavrinBuildSettings INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
		target_link_options(TavrinBuildSettings INTERFACE -fsanitize=address,undefined)
	endif()
endif()

# Modules are named as the engine names them (Core, Engine, TavrinBuilding); each name stands for
# the target that provides it here. tavrin_add_module records its own module; the platform records
# the engine modules whose part it folds into one of its own (tavrin_provide_modules).
function(tavrin_provide_modules Target)
	foreach(Module IN LISTS ARGN)
		set_property(GLOBAL PROPERTY "TAVRIN_MODULE_TARGET_${Module}" "${Target}")
	endforeach()
endfunction()

# The targets of the modules in the list; a name no module records is taken as a target name.
function(tavrin_module_targets OutVar)
	set(Targets "")
	foreach(Module IN LISTS ARGN)
		get_property(Target GLOBAL PROPERTY "TAVRIN_MODULE_TARGET_${Module}")
		if(Target)
			list(APPEND Targets "${Target}")
		else()
			list(APPEND Targets "${Module}")
		endif()
	endforeach()
	set(${OutVar} "${Targets}" PARENT_SCOPE)
endfunction()

# The modules a .Build.cs names in its Public- or PrivateDependencyModuleNames (Kind is Public or
# Private), through AddRange or Add.
function(tavrin_read_build_dependencies BuildFile Kind OutVar)
	file(READ "${BuildFile}" Text)
	string(REGEX REPLACE "//[^\n]*" "" Text "${Text}")
	set(Modules "")
	string(REGEX MATCHALL "${Kind}DependencyModuleNames[ \t\n]*\\.[ \t\n]*(AddRange|Add)[ \t\n]*\\([^)]*\\)" Calls "${Text}")
	foreach(Call IN LISTS Calls)
		string(REGEX MATCHALL "\"[A-Za-z0-9_]+\"" Quoted "${Call}")
		foreach(Name IN LISTS Quoted)
			string(REPLACE "\"" "" Name "${Name}")
			list(APPEND Modules "${Name}")
		endforeach()
	endforeach()
	set(${OutVar} "${Modules}" PARENT_SCOPE)
endfunction()

# tavrin_add_module(<Name> DIR <module folder> [TARGET <target>] [REFLECTED] [PACKAGE <path>] [DEPENDS <modules...>] [LIBRARIES <libs...>])
#
# Creates the static library <Target>_Module (the target defaults to the module name) from every .cpp below DIR, with DIR/Public (or DIR
# itself when it has no Public folder) and every folder of DIR as include paths, and an
# interface target <Target> that consumers link: it brings the include paths, the generated
# headers and the whole archive. With REFLECTED the header tool reads every header of the
# module and writes <Header>.generated.h and <Name>.init.gen.cpp into the build folder.
#
# A module with build rules of its own (DIR/<Name>.Build.cs, as the engine's modules and the
# plug-in have) depends on the modules its rules name, publicly or privately as they say; each must
# be provided by the time the module is added. DEPENDS adds modules (or targets) to those.
function(tavrin_add_module Name)
	cmake_parse_arguments(ARG "REFLECTED" "DIR;PACKAGE;TARGET" "DEPENDS;LIBRARIES" ${ARGN})
	if(NOT ARG_TARGET)
		set(ARG_TARGET "${Name}")
	endif()
	set(Target "${ARG_TARGET}")
	get_filename_component(ModuleDir "${ARG_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
	tavrin_module_targets(PublicTargets ${ARG_DEPENDS})
	set(PrivateTargets "")
	set(BuildFile "${ModuleDir}/${Name}.Build.cs")
	if(EXISTS "${BuildFile}")
		foreach(Kind IN ITEMS Public Private)
			tavrin_read_build_dependencies("${BuildFile}" ${Kind} Modules)
			foreach(Module IN LISTS Modules)
				get_property(Provider GLOBAL PROPERTY "TAVRIN_MODULE_TARGET_${Module}")
				if(NOT Provider)
					message(FATAL_ERROR "${BuildFile}: module ${Name} depends on ${Module}, which no module added so far provides")
				endif()
				if(Kind STREQUAL "Public")
					list(APPEND PublicTargets "${Provider}")
				else()
					list(APPEND PrivateTargets "${Provider}")
				endif()
			endforeach()
		endforeach()
		list(REMOVE_DUPLICATES PublicTargets)
		list(REMOVE_DUPLICATES PrivateTargets)
	endif()
	file(GLOB_RECURSE Sources CONFIGURE_DEPENDS "${ModuleDir}/*.cpp")
	file(GLOB_RECURSE Headers CONFIGURE_DEPENDS "${ModuleDir}/*.h")
	string(TOUPPER "${Name}" NameUpper)

	set(GenDir "${CMAKE_CURRENT_BINARY_DIR}/Generated/${Name}")
	if(ARG_REFLECTED)
		if(NOT ARG_PACKAGE)
			set(ARG_PACKAGE "/Script/${Name}")
		endif()
		set(GenOutputs "${GenDir}/${Name}.init.gen.cpp")
		foreach(Header IN LISTS Headers)
			get_filename_component(HeaderName "${Header}" NAME_WE)
			list(APPEND GenOutputs "${GenDir}/${HeaderName}.generated.h")
		endforeach()
		set(HeaderList "${GenDir}/Headers.txt")
		string(REPLACE ";" "\n" HeaderLines "${Headers}")
		file(CONFIGURE OUTPUT "${HeaderList}" CONTENT "${HeaderLines}\n")
		add_custom_command(
			OUTPUT ${GenOutputs}
			COMMAND Python3::Interpreter "${TAVRIN_HEADER_TOOL}"
				--module "${Name}" --package "${ARG_PACKAGE}" --api "${NameUpper}_API"
				--root "${ModuleDir}" --output "${GenDir}" --headers "${HeaderList}"
			DEPENDS ${Headers} "${HeaderList}" ${TAVRIN_HEADER_TOOL_SOURCES}
			COMMENT "Generating reflection code for ${Name}"
			VERBATIM)
		list(APPEND Sources ${GenOutputs})
	endif()

	add_library(${Target}_Module STATIC ${Sources} ${Headers})
	set(IncludeDirs "")
	if(EXISTS "${ModuleDir}/Public")
		list(APPEND IncludeDirs "${ModuleDir}/Public")
	else()
		list(APPEND IncludeDirs "${ModuleDir}")
	endif()
	target_include_directories(${Target}_Module PUBLIC ${IncludeDirs})
	if(EXISTS "${ModuleDir}/Private")
		target_include_directories(${Target}_Module PRIVATE "${ModuleDir}/Private")
	endif()
	if(ARG_REFLECTED)
		target_include_directories(${Target}_Module PUBLIC "${GenDir}")
	endif()
	# Headers of a module include each other by their path below the module folder, as the
	# engine's build does for the module's own folders.
	target_include_directories(${Target}_Module PRIVATE "${ModuleDir}")
	target_compile_definitions(${Target}_Module PUBLIC "${NameUpper}_API=")
	target_link_libraries(${Target}_Module PUBLIC TavrinBuildSettings ${PublicTargets} ${ARG_LIBRARIES})
	if(PrivateTargets)
		target_link_libraries(${Target}_Module PRIVATE ${PrivateTargets})
	endif()

	add_library(${Target} INTERFACE)
	target_link_libraries(${Target} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${Target}_Module>")
	set_property(TARGET ${Target} PROPERTY TAVRIN_MODULE_DIR "${ModuleDir}")
	tavrin_provide_modules(${Target} ${Name})
endfunction()
