"""Writes `<Module>.init.gen.cpp`: the reflection tables, singletons, thunks and event bodies."""

import re

from HtHeaderWriter import ParamList, ParmsStructName
from HtModel import StripPrefix

NS = 'UECodeGen_Private::'
OBJECT_FLAGS = '(EObjectFlags)(RF_Public | RF_Transient | RF_MarkAsNative)'


def CString(Text):
	Escaped = Text.replace('\\', '\\\\').replace('"', '\\"').replace('\n', '\\n').replace('\t', '\\t')
	return '"%s"' % Escaped


def FlagsExpression(Cast, Flags):
	if not Flags:
		return '(%s)0' % Cast
	return '(%s)(%s)' % (Cast, ' | '.join(Flags))


def InstancedFlags(Struct):
	"""A struct that holds an instanced object reference says so, as the engine's tool marks it, so
	that copies and duplication know to instance the subobject."""
	if any('CPF_InstancedReference' in Property.Flags for Property in Struct.Properties):
		return ['STRUCT_HasInstancedReference']
	return []


def PackageSymbol(Package):
	return 'Z_Construct_UPackage_' + re.sub(r'[^A-Za-z0-9_]', '_', Package)


class FArray:
	"""A static array member of a statics struct; empty arrays are passed as nullptr, 0."""

	def __init__(self, Type, Name, Items, Suffix=''):
		self.Type = Type
		self.Name = Name
		self.Items = Items
		self.Suffix = Suffix   # the rest of a declarator, as in UObject* (*const Name[])()

	def Declaration(self):
		return '\tstatic %s %s[]%s;\n' % (self.Type, self.Name, self.Suffix) if self.Items else ''

	def Definition(self, Scope):
		if not self.Items:
			return ''
		Body = ''.join('\t%s,\n' % Item for Item in self.Items)
		return '%s %s::%s[]%s = {\n%s};\n' % (self.Type, Scope, self.Name, self.Suffix, Body)

	def Reference(self, Scope):
		if not self.Items:
			return 'nullptr, 0'
		return '%s::%s, %d' % (Scope, self.Name, len(self.Items))


def MetaArray(Name, Meta):
	Items = ['{ %s, %s }' % (CString(Key), CString(Value)) for Key, Value in sorted(Meta.items())]
	return FArray('const %sFMetaDataPairParam' % NS, Name, Items)


class FStaticsBuilder:
	"""Collects the members of one Z_Construct_..._Statics struct and writes it."""

	def __init__(self, Name):
		self.Name = Name
		self.Declarations = []
		self.Definitions = []

	def AddArray(self, Array):
		self.Declarations.append(Array.Declaration())
		self.Definitions.append(Array.Definition(self.Name))
		return Array.Reference(self.Name)

	def AddValue(self, Type, Member, Initialiser):
		self.Declarations.append('\tstatic %s %s;\n' % (Type, Member))
		self.Definitions.append('%s %s::%s = %s;\n' % (Type, self.Name, Member, Initialiser))

	def AddFunction(self, Declaration, Definition):
		self.Declarations.append('\t%s;\n' % Declaration)
		self.Definitions.append(Definition)

	def AddProperties(self, Properties, Owner):
		"""Owner is the C++ type holding the members: a class, a struct or a parameter block."""
		Pointers = []
		for Property in Properties:
			MetaRef = self.AddArray(MetaArray('NewProp_%s_MetaData' % Property.Name, Property.Meta))
			Member = 'decltype(%s::%s)' % (Owner, Property.Name)
			if getattr(Property, 'ArrayDim', ''):
				Factory = 'std::remove_extent_t<%s>' % Member
				Dimension = '(int32)std::extent_v<%s>' % Member
			else:
				Factory = Member
				Dimension = '1'
			RepNotify = CString(Property.RepNotify) if getattr(Property, 'RepNotify', '') else 'nullptr'
			Initialiser = '{ %s, %s, (int32)STRUCT_OFFSET(%s, %s), %s, %s, &%sTPropertyFactory<%s>::Construct, %s }' % (
				CString(Property.Name), FlagsExpression('EPropertyFlags', Property.Flags), Owner, Property.Name,
				Dimension, RepNotify, NS, Factory, MetaRef)
			self.AddValue('const %sFPropertyParams' % NS, 'NewProp_%s' % Property.Name, Initialiser)
			Pointers.append('&%s::NewProp_%s' % (self.Name, Property.Name))
		return self.AddArray(FArray('const %sFPropertyParams* const' % NS, 'PropPointers', Pointers))

	def Text(self):
		return 'struct %s\n{\n%s};\n%s' % (self.Name, ''.join(self.Declarations), ''.join(self.Definitions))


class FReturnProperty:
	def __init__(self, Type):
		self.Name = 'ReturnValue'
		self.StoredType = Type
		self.Flags = ['CPF_Parm', 'CPF_OutParm', 'CPF_ReturnParm']
		self.Meta = {}


def BlockMembers(Params, ReturnStored):
	Members = [(Param.StoredType, Param.Name) for Param in Params]
	if ReturnStored:
		Members.append((ReturnStored, 'ReturnValue'))
	return Members


def BlockProperties(Params, ReturnStored):
	return list(Params) + ([FReturnProperty(ReturnStored)] if ReturnStored else [])


class FModuleWriter:
	def __init__(self, Module, Package, Api):
		self.Module = Module
		self.Package = Package
		self.Api = Api
		self.PackageFunc = PackageSymbol(Package)
		self.LocalClasses = set()
		self.LocalStructs = set()
		self.Out = []
		self.Registered = {'Classes': [], 'Structs': [], 'Enums': []}

	def Emit(self, Text):
		self.Out.append(Text)

	# ---- file -----------------------------------------------------------------------------------

	def Write(self, Headers):
		for Header in Headers:
			self.LocalClasses.update(Class.Name for Class in Header.Classes)
			self.LocalStructs.update(Struct.Name for Struct in Header.Structs)
		Reflected = [Header for Header in Headers if Header.bHasReflectedTypes]
		self.Emit('// Reflection code of the %s module, written by the header tool. Do not edit.\n' % self.Module)
		self.Emit('#include "UObject/GeneratedCppIncludes.h"\n')
		for Header in Reflected:
			self.Emit('#include "%s"\n' % Header.RelativePath)
		self.Emit('#include <type_traits>\n\n')
		self.Emit('// Offsets of members of classes that are not standard-layout are what the compiler lays out.\n')
		self.Emit('#pragma GCC diagnostic push\n#pragma GCC diagnostic ignored "-Winvalid-offsetof"\n\n')
		self.WriteExternalDeclarations(Reflected)
		self.WritePackage(any(Header.Enums or Header.Structs or any(not Delegate.OwnerClass for Delegate in Header.Delegates)
			for Header in Reflected))
		for Header in Reflected:
			self.Emit('\n// ---- %s\n\n' % Header.RelativePath)
			for Delegate in Header.Delegates:
				self.WriteDelegate(Delegate)
			for Enum in Header.Enums:
				self.WriteEnum(Enum)
			for Struct in Header.Structs:
				self.WriteStruct(Struct)
			for Class in Header.Classes:
				self.WriteClass(Class)
		self.WriteRegistrant()
		self.Emit('\n#pragma GCC diagnostic pop\n')
		return ''.join(self.Out)

	def WriteExternalDeclarations(self, Headers):
		Classes = set()
		Structs = set()
		for Header in Headers:
			for Class in Header.Classes:
				Classes.add(Class.Super)
			for Struct in Header.Structs:
				if Struct.Super:
					Structs.add(Struct.Super)
		Lines = ['UClass* Z_Construct_UClass_%s();\n' % Name for Name in sorted(Classes - self.LocalClasses)]
		Lines += ['UScriptStruct* Z_Construct_UScriptStruct_%s();\n' % Name for Name in sorted(Structs - self.LocalStructs)]
		for Header in Headers:
			for Class in Header.Classes:
				Lines.append('UClass* Z_Construct_UClass_%s();\n' % Class.Name)
			for Struct in Header.Structs:
				Lines.append('UScriptStruct* Z_Construct_UScriptStruct_%s();\n' % Struct.Name)
		if Lines:
			self.Emit('// Singletons of the base types, some of them in other modules.\n' + ''.join(Lines) + '\n')

	def WritePackage(self, bPackageIsAnOuter):
		"""The package singleton is always there; its outer form only where an enum, a struct or a free
		delegate signature names it, so that a module without those has no unused static function."""
		self.Emit('UPackage* %s()\n{\n\tstatic UPackage* ReturnPackage = nullptr;\n\tif (!ReturnPackage)\n\t{\n'
			'\t\tReturnPackage = CreatePackage(TEXT("%s"));\n\t}\n\treturn ReturnPackage;\n}\n' % (self.PackageFunc, self.Package))
		if bPackageIsAnOuter:
			self.Emit('static UObject* Z_Outer_Package()\n{\n\treturn %s();\n}\n' % self.PackageFunc)

	def WriteRegistrant(self):
		Module = self.Module
		self.Emit('\n// ---- registration\n\n')
		Lists = []
		for Kind, Type in (('Classes', 'UClass'), ('Structs', 'UScriptStruct'), ('Enums', 'UEnum')):
			Items = self.Registered[Kind]
			if Items:
				self.Emit('static %s* (*const Z_CompiledIn%s_%s[])() = {\n%s};\n' % (
					Type, Kind, Module, ''.join('\t&%s,\n' % Item for Item in Items)))
				Lists.append('Z_CompiledIn%s_%s, %d' % (Kind, Module, len(Items)))
			else:
				Lists.append('nullptr, 0')
		self.Emit('static FRegisterCompiledInInfo Z_CompiledInDeferFile_%s(TEXT("%s"), %s);\n' % (Module, self.Package, ', '.join(Lists)))

	# ---- enums ----------------------------------------------------------------------------------

	def WriteEnum(self, Enum):
		Singleton = 'Z_Construct_UEnum_%s_%s' % (self.Module, Enum.Name)
		Statics = FStaticsBuilder(Singleton + '_Statics')
		Items = []
		Meta = dict(Enum.Meta)
		for Name, EnumeratorMeta in Enum.Enumerators:
			Cpp = Name if Enum.CppForm == 'Regular' else '%s::%s' % (Enum.Name, Name)
			Items.append('{ %s, (int64)%s }' % (CString(Cpp), Cpp))
			for Key, Value in EnumeratorMeta.items():
				Meta['%s.%s' % (Name, Key)] = Value
		Enumerators = Statics.AddArray(FArray('const %sFEnumeratorParam' % NS, 'Enumerators', Items))
		MetaRef = Statics.AddArray(MetaArray('Enum_MetaDataParams', Meta))
		Statics.AddValue('const %sFEnumParams' % NS, 'EnumParams', '{ &Z_Outer_Package, %s, %s, %s, %s, UEnum::ECppForm::%s, %s }' % (
			CString(Enum.Name), CString(Enum.CppType), Enumerators, 'EEnumFlags::Flags' if Enum.bFlags else 'EEnumFlags::None',
			Enum.CppForm, MetaRef))
		self.Emit(Statics.Text())
		self.Emit('UEnum* %s()\n{\n\tstatic UEnum* ReturnEnum = nullptr;\n\tif (!ReturnEnum)\n\t{\n'
			'\t\t%sConstructUEnum(ReturnEnum, %s::EnumParams);\n\t}\n\treturn ReturnEnum;\n}\n' % (Singleton, NS, Statics.Name))
		self.Emit('template<> %s UEnum* StaticEnum<%s>()\n{\n\treturn %s();\n}\n\n' % (self.Api, Enum.CppType, Singleton))
		self.Registered['Enums'].append(Singleton)

	# ---- structs --------------------------------------------------------------------------------

	def WriteStruct(self, Struct):
		Singleton = 'Z_Construct_UScriptStruct_%s' % Struct.Name
		Statics = FStaticsBuilder(Singleton + '_Statics')
		Statics.AddFunction('static UScriptStruct::ICppStructOps* NewStructOps()',
			'UScriptStruct::ICppStructOps* %s::NewStructOps()\n{\n\treturn new UScriptStruct::TCppStructOps<%s>();\n}\n' % (Statics.Name, Struct.Name))
		Properties = Statics.AddProperties(Struct.Properties, Struct.Name)
		MetaRef = Statics.AddArray(MetaArray('Struct_MetaDataParams', Struct.Meta))
		Super = '&Z_Construct_UScriptStruct_%s' % Struct.Super if Struct.Super else 'nullptr'
		Statics.AddValue('const %sFStructParams' % NS, 'ReturnStructParams',
			'{ &Z_Outer_Package, %s, &%s::NewStructOps, %s, sizeof(%s), alignof(%s), %s, %s, %s, %s }' % (
				Super, Statics.Name, CString(StripPrefix(Struct.Name)), Struct.Name, Struct.Name, Properties, OBJECT_FLAGS,
				FlagsExpression('uint32', ['STRUCT_Native'] + Struct.Flags + InstancedFlags(Struct)), MetaRef))
		self.Emit(Statics.Text())
		self.Emit('UScriptStruct* %s()\n{\n\tstatic UScriptStruct* ReturnStruct = nullptr;\n\tif (!ReturnStruct)\n\t{\n'
			'\t\t%sConstructUScriptStruct(ReturnStruct, %s::ReturnStructParams);\n\t}\n\treturn ReturnStruct;\n}\n' % (Singleton, NS, Statics.Name))
		if not Struct.bNoExport:
			self.Emit('UScriptStruct* %s::StaticStruct()\n{\n\treturn %s();\n}\n' % (Struct.Name, Singleton))
		self.Emit('template<> %s UScriptStruct* StaticStruct<%s>()\n{\n\treturn %s();\n}\n\n' % (self.Api, Struct.Name, Singleton))
		self.Registered['Structs'].append(Singleton)

	# ---- functions ------------------------------------------------------------------------------

	def WriteParmsStruct(self, Name, Params, ReturnStored):
		Members = BlockMembers(Params, ReturnStored)
		if not Members:
			return False
		self.Emit('struct %s\n{\n%s};\n' % (Name, ''.join('\t%s %s;\n' % Member for Member in Members)))
		return True

	def WriteFunctionTable(self, Singleton, OuterFunc, FunctionName, Parms, Params, ReturnStored, Flags, Meta, DelegateName=''):
		Statics = FStaticsBuilder(Singleton + '_Statics')
		Properties = Statics.AddProperties(BlockProperties(Params, ReturnStored), Parms) if Parms else 'nullptr, 0'
		MetaRef = Statics.AddArray(MetaArray('Function_MetaDataParams', Meta))
		Statics.AddValue('const %sFFunctionParams' % NS, 'FuncParams', '{ %s, nullptr, %s, nullptr, %s, %s, %s, %s, %s, 0, 0, %s }' % (
			OuterFunc, CString(FunctionName), CString(DelegateName) if DelegateName else 'nullptr',
			'sizeof(%s)' % Parms if Parms else '0', Properties, OBJECT_FLAGS, FlagsExpression('EFunctionFlags', Flags), MetaRef))
		self.Emit(Statics.Text())
		self.Emit('UFunction* %s()\n{\n\tstatic UFunction* ReturnFunction = nullptr;\n\tif (!ReturnFunction)\n\t{\n'
			'\t\t%sConstructUFunction(ReturnFunction, %s::FuncParams);\n\t}\n\treturn ReturnFunction;\n}\n' % (Singleton, NS, Statics.Name))

	def WriteDelegate(self, Delegate):
		Short = StripPrefix(Delegate.Name)
		Owner = Delegate.OwnerClass
		Qualified = '%s::%s' % (Owner, Delegate.Name) if Owner else Delegate.Name
		Scope = StripPrefix(Owner) if Owner else self.Module
		Singleton = 'Z_Construct_UDelegateFunction_%s_%s__DelegateSignature' % (Scope, Short)
		Parms = '%s_event%s_DelegateParms' % (Scope, Short)
		bHasBlock = self.WriteParmsStruct(Parms, Delegate.Params, Delegate.ReturnStored)
		Flags = ['FUNC_Public', 'FUNC_Delegate'] + (['FUNC_MulticastDelegate'] if Delegate.bMulticast else [])
		if any('CPF_OutParm' in Param.Flags for Param in Delegate.Params):
			Flags.append('FUNC_HasOutParms')
		Outer = '&Z_Outer_Package'
		if Owner:
			Outer = '&Z_Outer_%s' % Owner
			self.Emit('static UObject* Z_Outer_%s_%s()\n{\n\treturn %s::StaticClass();\n}\n' % (Owner, Short, Owner))
			Outer = '&Z_Outer_%s_%s' % (Owner, Short)
		self.WriteFunctionTable(Singleton, Outer, Short + '__DelegateSignature', Parms if bHasBlock else '', Delegate.Params,
			Delegate.ReturnStored, Flags, {})
		self.Emit('UFunction* %s::StaticSignature()\n{\n\treturn %s();\n}\n\n' % (Qualified, Singleton))

	def WriteClassFunctions(self, Class, Functions, NativeOwner):
		"""Tables, thunks and generated bodies of the functions declared in NativeOwner (the class or its I-class)."""
		Links = []
		Natives = []
		if Functions:
			self.Emit('static UObject* Z_Outer_%s()\n{\n\treturn %s::StaticClass();\n}\n' % (Class.Name, Class.Name))
		for Function in Functions:
			Parms = ParmsStructName(Class.Name, Function.Name)
			bHasBlock = self.WriteParmsStruct(Parms, Function.Params, Function.ReturnStored)
			Singleton = 'Z_Construct_UFunction_%s_%s' % (Class.Name, Function.Name)
			self.WriteFunctionTable(Singleton, '&Z_Outer_%s' % Class.Name, Function.Name, Parms if bHasBlock else '',
				Function.Params, Function.ReturnStored, Function.Flags, Function.Meta)
			Links.append('{ &%s, %s }' % (Singleton, CString(Function.Name)))
			if Function.Kind != 'implementableevent':
				self.WriteThunk(Class, NativeOwner, Function, Parms if bHasBlock else '')
				Natives.append('{ %s, &%s::exec%s }' % (CString(Function.Name), NativeOwner, Function.Name))
			if Function.Kind != 'native':
				self.WriteEventBody(Class, NativeOwner, Function, Parms if bHasBlock else '')
			if NativeOwner != Class.Name and Function.Kind in ('nativeevent', 'implementableevent'):
				self.WriteExecute(Class, NativeOwner, Function, Parms if bHasBlock else '')
			self.Emit('\n')
		return Links, Natives

	def WriteThunk(self, Class, NativeOwner, Function, Parms):
		Lines = []
		if Parms:
			Lines.append('%s& Parms = *reinterpret_cast<%s*>(Stack.Locals);' % (Parms, Parms))
		else:
			Lines.append('(void)Stack;')
		Lines.append('(void)Z_Param__Result;')
		Arguments = ', '.join('Parms.%s' % Param.Name for Param in Function.Params)
		Target = Function.Name if Function.Kind == 'native' else Function.Name + '_Implementation'
		if NativeOwner != Class.Name:
			Lines.append('%s* const Self = Cast<%s>(Context);' % (NativeOwner, NativeOwner))
			Lines.append('check(Self != nullptr);')
			Callee = 'Self->%s' % Target
		elif Function.bStatic:
			Lines.append('(void)Context;')
			Callee = '%s::%s' % (Class.Name, Target)
		else:
			Callee = 'P_THIS->%s' % Target
		if Function.bValidate:
			Lines.append('if (!P_THIS->%s_Validate(%s))' % (Function.Name, Arguments))
			Lines.append('{')
			Lines.append('\treturn;')
			Lines.append('}')
		Call = '%s(%s);' % (Callee, Arguments)
		Lines.append('Parms.ReturnValue = ' + Call if Function.ReturnStored else Call)
		self.Emit('DEFINE_FUNCTION(%s::exec%s)\n{\n%s}\n' % (NativeOwner, Function.Name, ''.join('\t%s\n' % Line for Line in Lines)))

	@staticmethod
	def FillBlock(Function, Parms):
		Lines = []
		if Parms:
			Lines.append('%s Parms = %s();' % (Parms, Parms))
			Lines += ['Parms.%s = %s;' % (Param.Name, Param.Name) for Param in Function.Params]
		Lines.append('static const FName FunctionName(TEXT("%s"));' % Function.Name)
		return Lines

	@staticmethod
	def FinishBlock(Function, Parms):
		Lines = ['%s = Parms.%s;' % (Param.Name, Param.Name) for Param in Function.Params if Param.bCopyBack]
		if Function.ReturnStored:
			Lines.append('return Parms.ReturnValue;')
		return Lines

	def WriteEventBody(self, Class, NativeOwner, Function, Parms):
		Lines = self.FillBlock(Function, Parms)
		Block = '&Parms' if Parms else 'nullptr'
		if NativeOwner != Class.Name:
			# Called on the native interface: find the object behind it and run the event there.
			Object = 'const UObject' if Function.bConst else 'UObject'
			Lines = ['%s* const Object = dynamic_cast<%s*>(this);' % (Object, Object),
				'check(Object != nullptr);']
			Arguments = ', '.join(['Object'] + [Param.Name for Param in Function.Params])
			Call = 'Execute_%s(%s);' % (Function.Name, Arguments)
			Lines.append('return ' + Call if Function.ReturnStored else Call)
		else:
			Self = 'const_cast<%s*>(this)' % Class.Name if Function.bConst else 'this'
			Lines.append('%s->ProcessEvent(FindFunctionChecked(FunctionName), %s);' % (Self, Block))
			Lines += self.FinishBlock(Function, Parms)
		Const = ' const' if Function.bConst else ''
		self.Emit('%s %s::%s(%s)%s\n{\n%s}\n' % (Function.ReturnDecl, NativeOwner, Function.Name, ParamList(Function.Params), Const,
			''.join('\t%s\n' % Line for Line in Lines)))

	def WriteExecute(self, Class, NativeOwner, Function, Parms):
		Object = 'const UObject* O' if Function.bConst else 'UObject* O'
		Params = ParamList(Function.Params)
		Lines = ['check(O != nullptr);',
			'check(O->GetClass()->ImplementsInterface(%s::StaticClass()));' % Class.Name]
		Lines += self.FillBlock(Function, Parms)
		Lines.append('UObject* const Object = const_cast<UObject*>(O);')
		Lines.append('if (UFunction* const Function = Object->FindFunction(FunctionName))')
		Lines.append('{')
		Lines.append('\tObject->ProcessEvent(Function, %s);' % ('&Parms' if Parms else 'nullptr'))
		Lines.append('}')
		Lines += self.FinishBlock(Function, Parms)
		self.Emit('%s %s::Execute_%s(%s%s)\n{\n%s}\n' % (Function.ReturnDecl, NativeOwner, Function.Name, Object,
			', ' + Params if Params else '', ''.join('\t%s\n' % Line for Line in Lines)))

	# ---- classes --------------------------------------------------------------------------------

	def WriteClass(self, Class):
		Singleton = 'Z_Construct_UClass_%s' % Class.Name
		Functions = Class.Interface.Functions if Class.bIsInterface else Class.Functions
		NativeOwner = Class.Interface.Name if Class.bIsInterface else Class.Name
		Links, Natives = self.WriteClassFunctions(Class, Functions, NativeOwner)
		if not Class.bNoExport:
			self.WriteRegisterNatives(Class, Natives)
			self.WriteStaticClass(Class)
		Statics = FStaticsBuilder(Singleton + '_Statics')
		Statics.AddFunction('static UObject* SuperClass()', 'UObject* %s::SuperClass()\n{\n\treturn Z_Construct_UClass_%s();\n}\n' % (Statics.Name, Class.Super))
		Statics.AddFunction('static UObject* Package()', 'UObject* %s::Package()\n{\n\treturn %s();\n}\n' % (Statics.Name, self.PackageFunc))
		Dependencies = Statics.AddArray(FArray('UObject* (*const', 'DependentSingletons',
			['&%s::SuperClass' % Statics.Name, '&%s::Package' % Statics.Name], ')()'))
		FunctionLinks = Statics.AddArray(FArray('const %sFClassFunctionLinkInfo' % NS, 'FuncInfo', Links))
		Properties = Statics.AddProperties(Class.Properties, Class.Name)
		Interfaces = Statics.AddArray(FArray('const %sFImplementedInterfaceParams' % NS, 'InterfaceParams', [
			'{ &U%s::StaticClass, (int32)(reinterpret_cast<PTRINT>(static_cast<%s*>(reinterpret_cast<%s*>(4096))) - 4096), false }' % (
				Interface[1:], Interface, Class.Name) for Interface in Class.Interfaces]))
		MetaRef = Statics.AddArray(MetaArray('Class_MetaDataParams', self.ClassMeta(Class)))
		Statics.AddValue('const FCppClassTypeInfoStatic', 'StaticCppClassTypeInfo', '{ std::is_abstract<%s>::value }' % Class.Name)
		Statics.AddValue('const %sFClassParams' % NS, 'ClassParams', '{ &%s::StaticClass, %s, &%s::StaticCppClassTypeInfo, %s, %s, %s, %s, %s, %s }' % (
			Class.Name, CString(Class.ConfigName) if Class.ConfigName else 'nullptr', Statics.Name, Dependencies, FunctionLinks,
			Properties, Interfaces, FlagsExpression('uint32', ['CLASS_Native'] + Class.Flags), MetaRef))
		self.Emit(Statics.Text())
		self.Emit('UClass* %s()\n{\n\tstatic UClass* OuterClass = nullptr;\n\tif (!OuterClass)\n\t{\n'
			'\t\t%sConstructUClass(OuterClass, %s::ClassParams);\n\t}\n\treturn OuterClass;\n}\n' % (Singleton, NS, Statics.Name))
		self.Emit('template<> %s UClass* StaticClass<%s>()\n{\n\treturn %s::StaticClass();\n}\n\n' % (self.Api, Class.Name, Class.Name))
		self.Registered['Classes'].append(Singleton)

	@staticmethod
	def ClassMeta(Class):
		Meta = dict(Class.Meta)
		Meta.pop('Within', None)
		return Meta

	def WriteRegisterNatives(self, Class, Natives):
		Lines = []
		if Natives:
			Lines.append('static const FNameNativePtrPair Funcs[] = {')
			Lines += ['\t%s,' % Native for Native in Natives]
			Lines.append('};')
			Lines.append('FNativeFunctionRegistrar::RegisterFunctions(%s::StaticClass(), Funcs, UE_ARRAY_COUNT(Funcs));' % Class.Name)
		self.Emit('void %s::StaticRegisterNatives%s()\n{\n%s}\n' % (Class.Name, Class.Name, ''.join('\t%s\n' % Line for Line in Lines)))

	def WriteStaticClass(self, Class):
		self.Emit('IMPLEMENT_CLASS(%s, 0)\n' % Class.Name)
