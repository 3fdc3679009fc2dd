"""Writes `<Header>.generated.h`: the GENERATED_BODY expansions and the accessor declarations."""

from HtModel import StripPrefix


def GuardName(Module, Header):
	return '%s_%s_generated_h' % (Module.upper(), Header.BaseName)


def MacroBlock(Name, Lines):
	"""A multi-line #define; every line but the last continues with a backslash."""
	Out = ['#define %s \\' % Name]
	for Line in Lines:
		Out.append('\t%s \\' % Line if Line not in ('public:', 'protected:', 'private:') else '%s \\' % Line)
	Out[-1] = Out[-1][:-2]
	return '\n'.join(Out) + '\n'


# The runtime expands every body macro to <FileId>_<Line><Suffix>; the older forms that leave the
# class body public get their own suffix.
BODY_MACRO_SUFFIXES = {
	'GENERATED_BODY': '_GENERATED_BODY',
	'GENERATED_USTRUCT_BODY': '_GENERATED_BODY',
	'GENERATED_UCLASS_BODY': '_GENERATED_BODY_LEGACY',
	'GENERATED_UINTERFACE_BODY': '_GENERATED_BODY_LEGACY',
	'GENERATED_IINTERFACE_BODY': '_GENERATED_BODY_LEGACY',
}


def BodyMacroName(Header, Line, Macro):
	return '%s_%d%s' % (Header.FileId, Line, BODY_MACRO_SUFFIXES[Macro])


def ParamList(Params, bNames=True):
	if bNames:
		return ', '.join('%s %s' % (Param.DeclType, Param.Name) for Param in Params)
	return ', '.join(Param.DeclType for Param in Params)


def ImplementationDeclaration(Function, bInline):
	Const = ' const' if Function.bConst else ''
	if not bInline:
		return 'virtual %s %s_Implementation(%s)%s;' % (Function.ReturnDecl, Function.Name, ParamList(Function.Params), Const)
	# Interfaces give every native event a do-nothing default so an implementer may leave it out.
	# A value-initialised return, which also reads right for pointer results.
	Body = '{ }' if not Function.ReturnStored else '{ return {}; }'
	return 'virtual %s %s_Implementation(%s)%s %s' % (Function.ReturnDecl, Function.Name, ParamList(Function.Params, False), Const, Body)


def ThunkDeclaration(Function):
	return 'DECLARE_FUNCTION(exec%s);' % Function.Name


def FunctionDeclarations(Functions, bInterface):
	Lines = []
	for Function in Functions:
		if Function.bDeclareImplementation:
			Lines.append(ImplementationDeclaration(Function, bInterface))
		if Function.bDeclareValidate:
			Lines.append('virtual bool %s_Validate(%s);' % (Function.Name, ParamList(Function.Params)))
		if Function.Kind != 'implementableevent':
			Lines.append(ThunkDeclaration(Function))
	return Lines


def ExecuteDeclarations(Class):
	Lines = []
	for Function in Class.Interface.Functions:
		if Function.Kind not in ('nativeevent', 'implementableevent'):
			continue
		Object = 'const UObject* O' if Function.bConst else 'UObject* O'
		Params = ParamList(Function.Params)
		Lines.append('static %s Execute_%s(%s%s);' % (Function.ReturnDecl, Function.Name, Object, ', ' + Params if Params else ''))
	return Lines


def ClassFlagsExpression(Flags):
	Listed = [Flag for Flag in Flags if Flag != 'CLASS_Native']
	return ' | '.join(Listed) if Listed else '0'


class FHeaderWriter:
	def __init__(self, Module, Package, Api):
		self.Module = Module
		self.Package = Package
		self.Api = Api

	def Write(self, Header):
		Guard = GuardName(self.Module, Header)
		Out = ['// Reflection code of %s, written by the header tool. Do not edit.\n' % Header.RelativePath,
			'#ifndef %s\n#define %s\n' % (Guard, Guard)]
		if Header.bHasReflectedTypes:
			Out.append('\n#include "UObject/ObjectMacros.h"\n#include "UObject/ScriptMacros.h"\n')
			Out.append('\n#ifdef CURRENT_FILE_ID\n#undef CURRENT_FILE_ID\n#endif\n#define CURRENT_FILE_ID %s\n' % Header.FileId)
			for Enum in Header.Enums:
				Out.append('\n' + self.EnumPart(Enum))
			for Struct in Header.Structs:
				Out.append('\n' + self.StructPart(Header, Struct))
			for Class in Header.Classes:
				Out.append('\n' + self.ClassPart(Header, Class))
				if Class.bIsInterface:
					Out.append('\n' + self.InterfacePart(Header, Class))
			if Header.Delegates:
				Out.append('\nclass UFunction;\n')
		Out.append('\n#endif\n')
		return ''.join(Out)

	def EnumPart(self, Enum):
		Operations = ' '.join('op(%s)' % self.EnumeratorCpp(Enum, Name) for Name, _ in Enum.Enumerators)
		Text = '#define FOREACH_ENUM_%s(op) %s\n' % (Enum.Name.upper(), Operations)
		if Enum.CppForm == 'EnumClass' and Enum.Underlying:
			Text += 'enum class %s : %s;\n' % (Enum.Name, Enum.Underlying)
		elif Enum.CppForm == 'Regular' and Enum.Underlying:
			Text += 'enum %s : %s;\n' % (Enum.Name, Enum.Underlying)
		elif Enum.CppForm != 'Namespaced':
			# An enum without a fixed underlying type cannot be declared ahead; users of
			# StaticEnum<> see the specialisation through the header that defines the enum.
			return Text
		if Enum.CppForm == 'Namespaced':
			return Text
		Text += 'template<> %s UEnum* StaticEnum<%s>();\n' % (self.Api, Enum.CppType)
		return Text

	@staticmethod
	def EnumeratorCpp(Enum, Name):
		if Enum.CppForm == 'Regular':
			return Name
		return '%s::%s' % (Enum.Name, Name)

	def StructPart(self, Header, Struct):
		Text = ''
		if not Struct.bNoExport:
			Lines = ['friend struct Z_Construct_UScriptStruct_%s_Statics;' % Struct.Name,
				'static class UScriptStruct* StaticStruct();']
			if Struct.Super:
				Lines.append('using Super = %s;' % Struct.Super)
			Text += MacroBlock(BodyMacroName(Header, Struct.BodyLine, 'GENERATED_BODY'), Lines)
			Text += 'struct %s;\n' % Struct.Name
		Text += 'template<> %s UScriptStruct* StaticStruct<struct %s>();\n' % (self.Api, Struct.Name)
		return Text

	def ClassPart(self, Header, Class):
		if Class.bNoExport:
			return 'template<> %s UClass* StaticClass<class %s>();\n' % (self.Api, Class.Name)
		Flags = ClassFlagsExpression(Class.Flags)
		Lines = ['public:',
			'DECLARE_CLASS(%s, %s, COMPILED_IN_FLAGS(%s), CASTCLASS_None, TEXT("%s"), %s)' % (Class.Name, Class.Super, Flags, self.Package, self.Api)]
		if Class.ConfigName:
			Lines.append('static const TCHAR* StaticConfigName() { return TEXT("%s"); }' % Class.ConfigName)
		bLegacy = Class.BodyMacro in ('GENERATED_UCLASS_BODY', 'GENERATED_UINTERFACE_BODY')
		if bLegacy:
			Lines.append('%s(const FObjectInitializer& ObjectInitializer);' % Class.Name)
		if bLegacy or Class.bObjectInitializerConstructor:
			Lines.append('DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(%s)' % Class.Name)
		elif Class.bAnyConstructor:
			Lines.append('DEFINE_DEFAULT_CONSTRUCTOR_CALL(%s)' % Class.Name)
		else:
			Lines += InheritedConstructorLines(Class.Name)
		Lines.append('friend struct Z_Construct_UClass_%s_Statics;' % Class.Name)
		Lines.append('static void StaticRegisterNatives%s();' % Class.Name)
		Lines += FunctionDeclarations(Class.Functions, False)
		if not bLegacy:
			Lines.append('private:')
		Text = MacroBlock(BodyMacroName(Header, Class.BodyLine, Class.BodyMacro), Lines)
		Text += 'class %s;\ntemplate<> %s UClass* StaticClass<class %s>();\n' % (Class.Name, self.Api, Class.Name)
		return Text

	def InterfacePart(self, Header, Class):
		Interface = Class.Interface
		Lines = ['public:',
			'using UClassType = %s;' % Class.Name,
			'using ThisClass = %s;' % Interface.Name]
		Lines += FunctionDeclarations(Interface.Functions, True)
		Lines += ExecuteDeclarations(Class)
		Lines += ['protected:', 'virtual ~%s() {}' % Interface.Name]
		Lines.append('public:' if Interface.BodyMacro == 'GENERATED_IINTERFACE_BODY' else 'private:')
		return MacroBlock(BodyMacroName(Header, Interface.BodyLine, Interface.BodyMacro), Lines)


def InheritedConstructorLines(ClassName):
	"""A class that declares no constructor takes its parent's: an object-initializer parent leaves the
	implicit default constructor deleted, so the class inherits the parent's constructors and is built
	through the object-initializer form whenever that one exists."""
	return ['using Super::Super;',
		'template <typename TConstructed = %s>' % ClassName,
		'static void __DefaultConstructor(const FObjectInitializer& X)',
		'{',
		'\tif constexpr (std::is_abstract_v<TConstructed>)',
		'\t{',
		'\t\tReportAbstractConstruction(X);',
		'\t}',
		'\telse if constexpr (std::is_constructible_v<TConstructed, const FObjectInitializer&>)',
		'\t{',
		'\t\t::new ((void*)X.GetObj()) TConstructed(X);',
		'\t}',
		'\telse',
		'\t{',
		'\t\t::new ((void*)X.GetObj()) TConstructed();',
		'\t}',
		'}']


def ParmsStructName(OwnerName, FunctionName):
	return '%s_event%s_Parms' % (StripPrefix(OwnerName), FunctionName)
